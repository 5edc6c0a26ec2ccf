// CD audio over a folder of music files: a scan of the folder is the disc's table of contents,
// and each play runs on a worker thread with an OpenAL context of its own (current on that
// thread only, so the effects' context on the game thread is left alone).
#include "platform/cdaudio/cdaudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kDeviceId = 1;
constexpr int kStreamBuffers = 4;
constexpr int kBufferFrames = 4096;
constexpr int kPollMs = 5;

struct TrackInfo {
  bool audio = false;
  std::string path;
  int64_t frames = 0;  // sample frames
  int rate = 0;
  int channels = 0;
};

// One play: the worker's own record, shared with the device so that a stopped worker can be
// left to finish by itself.
struct PlayJob {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::thread thread;
  ~PlayJob() {
    if (thread.joinable()) thread.detach();  // a worker that ended on its own at exit
  }
};

struct Device {
  bool open = false;
  int timeFormat = CDA_FORMAT_MSF;
  bool doorOpen = false;
  TrackInfo tracks[CDA_MAX_TRACKS + 1];
  int trackCount = 0;
  int mode = CDA_MODE_STOPPED;
  int posTrack = 1;
  int64_t posFrame = 0;  // sample frame inside posTrack
  std::shared_ptr<PlayJob> job;
  int notifyPending = 0;  // a running play asked to notify
};

std::mutex deviceMutex;
Device device;
std::string musicFolder;
void (*notifyCallback)(int, int) = nullptr;

using SetThreadContextFn = ALCboolean (*)(ALCcontext*);

void Notify(int flags) {
  void (*callback)(int, int) = notifyCallback;
  if (!callback) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app)
    QMetaObject::invokeMethod(app, [callback, flags] { callback(kDeviceId, flags); },
                              Qt::QueuedConnection);
  else
    callback(kDeviceId, flags);
}

bool IsTrackFile(const std::string& name, int* number) {
  if (name.size() < 9) return false;
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.compare(0, 5, "track") != 0 || lower[7] != '.') return false;
  if (!std::isdigit(static_cast<unsigned char>(lower[5])) ||
      !std::isdigit(static_cast<unsigned char>(lower[6])))
    return false;
  *number = (lower[5] - '0') * 10 + (lower[6] - '0');
  return *number >= 1 && *number <= CDA_MAX_TRACKS;
}

void ScanDisc(Device& d) {
  for (TrackInfo& t : d.tracks) t = TrackInfo{};
  d.trackCount = 0;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = musicFolder.empty() ? fs::path("data/music") : fs::path(musicFolder);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    int n = 0;
    if (!it->is_regular_file(ec) || !IsTrackFile(it->path().filename().string(), &n)) continue;
    if (d.tracks[n].audio) continue;  // the first readable file of a number counts
    SF_INFO info{};
    SNDFILE* f = sf_open(it->path().string().c_str(), SFM_READ, &info);
    if (!f) continue;
    sf_close(f);
    if (info.frames <= 0 || info.samplerate <= 0 || info.channels < 1 || info.channels > 2)
      continue;
    d.tracks[n] = TrackInfo{true, it->path().string(), info.frames, info.samplerate, info.channels};
    d.trackCount = std::max(d.trackCount, n);
  }
}

bool Valid(int id) { return id == kDeviceId && device.open; }

int64_t CdFramesOf(const TrackInfo& t, int64_t frames) {
  return t.rate > 0 ? frames * CDA_FRAMES_PER_SECOND / t.rate : 0;
}

// Splits a TMSF value into a track and a sample frame inside it.
bool FromTmsf(const Device& d, uint32_t tmsf, int* track, int64_t* frame) {
  int t = static_cast<int>(tmsf & 0xFF);
  if (t < 1 || t > d.trackCount || !d.tracks[t].audio) return false;
  int64_t cd = ((int64_t((tmsf >> 8) & 0xFF) * 60) + ((tmsf >> 16) & 0xFF)) * CDA_FRAMES_PER_SECOND +
               ((tmsf >> 24) & 0xFF);
  int64_t f = cd * d.tracks[t].rate / CDA_FRAMES_PER_SECOND;
  *track = t;
  *frame = std::min(f, d.tracks[t].frames);
  return true;
}

uint32_t ToTmsf(const Device& d, int track, int64_t frame) {
  int64_t cd = CdFramesOf(d.tracks[track], frame);
  uint32_t m = static_cast<uint32_t>(std::min<int64_t>(cd / (CDA_FRAMES_PER_SECOND * 60), 255));
  uint32_t s = static_cast<uint32_t>((cd / CDA_FRAMES_PER_SECOND) % 60);
  uint32_t f = static_cast<uint32_t>(cd % CDA_FRAMES_PER_SECOND);
  return static_cast<uint32_t>(track) | m << 8 | s << 16 | f << 24;
}

// What a call leaves to do once the device lock is released: the notice of the play it ended
// and the worker to wait for.
struct Ending {
  std::shared_ptr<PlayJob> job;
  int flags = 0;
};

// Takes the running play off the device; its notice (when it asked for one) will be `flags`.
Ending TakeJob(Device& d, int flags) {
  Ending e;
  e.job = std::move(d.job);
  if (d.notifyPending) e.flags = flags;
  d.notifyPending = 0;
  return e;
}

// Runs without the device lock.
void Finish(Ending& e) {
  if (e.flags) Notify(e.flags);
  if (!e.job) return;
  e.job->stop = true;
  if (e.job->thread.get_id() == std::this_thread::get_id())
    e.job->thread.detach();  // a notice handler on the worker itself: it ends on its own
  else if (e.job->thread.joinable())
    e.job->thread.join();
}

struct Segment {
  int track;
  int64_t first, end;  // sample frames
};

// The worker: streams the segments in order, keeping the device's position up to date.
void RunPlay(std::shared_ptr<PlayJob> job, std::vector<Segment> segments,
             std::vector<TrackInfo> infos) {
  bool completed = false;
  bool anyRead = false;  // some sound of the range was read from its file
  ALCdevice* al = alcOpenDevice(nullptr);
  auto setThreadContext = al && alcIsExtensionPresent(al, "ALC_EXT_thread_local_context")
                              ? reinterpret_cast<SetThreadContextFn>(
                                    alcGetProcAddress(al, "alcSetThreadContext"))
                              : nullptr;
  ALCcontext* context = setThreadContext ? alcCreateContext(al, nullptr) : nullptr;
  if (context && setThreadContext(context)) {
    ALuint source = 0;
    ALuint buffers[kStreamBuffers];
    alGenSources(1, &source);
    alGenBuffers(kStreamBuffers, buffers);
    struct Queued {
      int track;
      int64_t start;
    };
    std::vector<Queued> queued;  // what each queued buffer holds, oldest first
    std::vector<short> samples(kBufferFrames * 2);
    std::vector<ALuint> freeBuffers(buffers, buffers + kStreamBuffers);
    size_t seg = 0;
    SNDFILE* file = nullptr;
    SF_INFO info{};
    int64_t next = 0;
    bool sourceDone = false;
    while (!job->stop) {
      ALint processed = 0;
      alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
      while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        freeBuffers.push_back(b);
        if (!queued.empty()) queued.erase(queued.begin());
      }
      while (!freeBuffers.empty() && !sourceDone) {
        if (!file) {
          if (seg >= segments.size()) {
            sourceDone = true;
            break;
          }
          info = SF_INFO{};
          file = sf_open(infos[seg].path.c_str(), SFM_READ, &info);
          next = segments[seg].first;
          if (!file || sf_seek(file, next, SEEK_SET) < 0) {
            if (file) sf_close(file);
            file = nullptr;
            ++seg;
            continue;
          }
        }
        int64_t want = std::min<int64_t>(kBufferFrames, segments[seg].end - next);
        sf_count_t got = want > 0 ? sf_readf_short(file, samples.data(), want) : 0;
        if (got <= 0) {
          sf_close(file);
          file = nullptr;
          ++seg;
          continue;
        }
        anyRead = true;
        ALuint b = freeBuffers.back();
        freeBuffers.pop_back();
        alBufferData(b, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(got * info.channels * sizeof(short)), info.samplerate);
        alSourceQueueBuffers(source, 1, &b);
        queued.push_back(Queued{segments[seg].track, next});
        next += got;
      }
      ALint state = 0;
      alGetSourcei(source, AL_SOURCE_STATE, &state);
      if (state != AL_PLAYING && !queued.empty()) alSourcePlay(source);
      if (queued.empty() && sourceDone) {
        // A range none of whose files could be read (gone or damaged since the disc was
        // scanned) failed: reporting it as played would start the next track at once, and
        // round and round a disc of such tracks.
        completed = anyRead;
        break;
      }
      if (!queued.empty()) {
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        std::lock_guard<std::mutex> guard(deviceMutex);
        if (device.job == job) {
          device.posTrack = queued.front().track;
          device.posFrame = queued.front().start + offset;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    if (file) sf_close(file);
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(kStreamBuffers, buffers);
    setThreadContext(nullptr);
  }
  if (context) alcDestroyContext(context);
  if (al) alcCloseDevice(al);

  int flags = 0;
  {
    std::lock_guard<std::mutex> guard(deviceMutex);
    job->finished = true;
    if (device.job != job) return;  // stopped or superseded: the stopper reported it
    device.mode = CDA_MODE_STOPPED;
    if (!segments.empty() && completed) {
      device.posTrack = segments.back().track;
      device.posFrame = segments.back().end;
    }
    if (device.notifyPending) flags = completed ? CDA_NOTIFY_SUCCESSFUL : CDA_NOTIFY_FAILURE;
    device.notifyPending = 0;
    // The record stays until the next play or stop joins (or detaches) the finished thread.
  }
  if (flags) Notify(flags);
}

}  // namespace

void CdaSetMusicFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  musicFolder = folder;
}

void CdaSetNotifyCallback(void (*callback)(int, int)) { notifyCallback = callback; }

int CdaOpen(int* deviceId) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (device.open) {
    *deviceId = kDeviceId;
    return CDA_OK;
  }
  device.open = true;
  device.doorOpen = false;
  device.timeFormat = CDA_FORMAT_MSF;
  device.mode = CDA_MODE_STOPPED;
  device.posTrack = 1;
  device.posFrame = 0;
  ScanDisc(device);
  *deviceId = kDeviceId;
  return CDA_OK;
}

int CdaClose(int id) {
  Ending e;
  {
    std::lock_guard<std::mutex> guard(deviceMutex);
    if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
    e = TakeJob(device, CDA_NOTIFY_ABORTED);
    device.open = false;
  }
  Finish(e);
  return CDA_OK;
}

int CdaMediaPresent(int id, int* present) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 && !device.doorOpen) ScanDisc(device);  // a disc put in later
  *present = device.trackCount > 0 && !device.doorOpen;
  return CDA_OK;
}

int CdaTrackCount(int id, int* count) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 || device.doorOpen) return CDA_ERR_NO_MEDIA;
  *count = device.trackCount;
  return CDA_OK;
}

int CdaTrackLength(int id, int track, uint32_t* msf) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 || device.doorOpen) return CDA_ERR_NO_MEDIA;
  if (track < 1 || track > device.trackCount) return CDA_ERR_BAD_TRACK;
  const TrackInfo& t = device.tracks[track];
  int64_t cd = CdFramesOf(t, t.frames);
  *msf = static_cast<uint32_t>(std::min<int64_t>(cd / (CDA_FRAMES_PER_SECOND * 60), 255)) |
         static_cast<uint32_t>((cd / CDA_FRAMES_PER_SECOND) % 60) << 8 |
         static_cast<uint32_t>(cd % CDA_FRAMES_PER_SECOND) << 16;
  return CDA_OK;
}

int CdaTrackIsAudio(int id, int track, int* audio) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 || device.doorOpen) return CDA_ERR_NO_MEDIA;
  if (track < 1 || track > device.trackCount) return CDA_ERR_BAD_TRACK;
  *audio = device.tracks[track].audio ? 1 : 0;
  return CDA_OK;
}

int CdaMode(int id, int* mode) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.doorOpen)
    *mode = CDA_MODE_OPEN;
  else if (device.trackCount == 0)
    *mode = CDA_MODE_NOT_READY;
  else
    *mode = device.mode;
  return CDA_OK;
}

int CdaSetTimeFormat(int id, int format) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (format != CDA_FORMAT_MSF && format != CDA_FORMAT_TMSF) return CDA_ERR_TIME_FORMAT;
  device.timeFormat = format;
  return CDA_OK;
}

int CdaPosition(int id, uint32_t* position) {
  std::lock_guard<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 || device.doorOpen) return CDA_ERR_NO_MEDIA;
  if (device.timeFormat != CDA_FORMAT_TMSF) return CDA_ERR_TIME_FORMAT;
  int t = std::clamp(device.posTrack, 1, device.trackCount);
  *position = ToTmsf(device, t, device.tracks[t].audio ? device.posFrame : 0);
  return CDA_OK;
}

int CdaPlay(int id, uint32_t from, uint32_t to, int notify) {
  std::unique_lock<std::mutex> guard(deviceMutex);
  if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
  if (device.trackCount == 0 || device.doorOpen) return CDA_ERR_NO_MEDIA;
  if (device.timeFormat != CDA_FORMAT_TMSF) return CDA_ERR_TIME_FORMAT;
  int t0 = 0, t1 = 0;
  int64_t f0 = 0, f1 = 0;
  if (!FromTmsf(device, from, &t0, &f0) || !FromTmsf(device, to, &t1, &f1)) return CDA_ERR_BAD_TRACK;
  if (t1 < t0 || (t1 == t0 && f1 <= f0)) return CDA_ERR_BAD_RANGE;
  std::vector<Segment> segments;
  std::vector<TrackInfo> infos;
  for (int t = t0; t <= t1; ++t) {
    if (!device.tracks[t].audio) continue;
    segments.push_back(Segment{t, t == t0 ? f0 : 0, t == t1 ? f1 : device.tracks[t].frames});
    infos.push_back(device.tracks[t]);
  }
  Ending e = TakeJob(device, CDA_NOTIFY_SUPERSEDED);
  auto job = std::make_shared<PlayJob>();
  device.job = job;
  device.notifyPending = notify ? 1 : 0;
  device.mode = CDA_MODE_PLAYING;
  device.posTrack = t0;
  device.posFrame = f0;
  job->thread = std::thread(RunPlay, job, std::move(segments), std::move(infos));
  guard.unlock();
  Finish(e);
  return CDA_OK;
}

int CdaStop(int id) {
  Ending e;
  {
    std::lock_guard<std::mutex> guard(deviceMutex);
    if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
    e = TakeJob(device, CDA_NOTIFY_ABORTED);
    device.mode = CDA_MODE_STOPPED;
  }
  Finish(e);
  return CDA_OK;
}

int CdaOpenDoor(int id) {
  Ending e;
  {
    std::lock_guard<std::mutex> guard(deviceMutex);
    if (!Valid(id)) return CDA_ERR_INVALID_DEVICE;
    e = TakeJob(device, CDA_NOTIFY_ABORTED);
    device.mode = CDA_MODE_STOPPED;
    device.doorOpen = true;
  }
  Finish(e);
  return CDA_OK;
}
