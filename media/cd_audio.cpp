// CD music on the CD audio device: play ranges are whole tracks in TMSF form, a pause keeps
// the position to resume from, and pause reasons hold the music until the last one clears.
#include "media/cd_audio.h"

#include "platform/cdaudio/cdaudio.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "host/host_state.h"
#include "media/media_state.h"

namespace {

constexpr int kLog = 1;
// Set by an explicit choice, which keeps CDOpen from replacing it with the default folder.
bool folderChosen = false;

void NoticeFromDevice(int, int flags) { CDNotify(flags); }

// Plays the current track from `from` to its end with a notice; failure aborts.
int PlayRange(uint32_t from) {
  // The length is read for cdTrack, so that must be set before this runs. A `from` that is a bare
  // track number means the start of that track.
  if (!CDGetTrackLength()) {
    CDAbort();
    return 0;
  }
  uint32_t to = CDTrackEnd(mediaState.cdTrack, mediaState.cdTrackLength);
  DebugLog(kLog, "CD From %x, To %x", from, to);
  if (CdaPlay(mediaState.cdDeviceId, from, to, 1) != CDA_OK) {
    CDAbort();
    return 0;
  }
  mediaState.cdPlayState = CD_STATE_PLAYING;
  return 1;
}

int SetTmsf() { return CdaSetTimeFormat(mediaState.cdDeviceId, CDA_FORMAT_TMSF) == CDA_OK; }

// Steps from the current track by `step` (+1 or -1), wrapping, to the next audio track.
int StepTrack(int step) {
  // A closed device is refused first, because CDMediaPresent would open it.
  if (mediaState.cdDeviceId == -1 || !CDMediaPresent() || !CDGetTrackCount()) return 0;
  if (!SetTmsf()) {
    CDAbort();
    return 0;
  }
  const int start = mediaState.cdTrack;
  int t = mediaState.cdTrack;
  int audio = 0;
  // With 5 tracks, +1 from 5 gives 1 and -1 from 1 gives 5. A track whose type cannot be read is
  // passed over like a data track, and cdTrack changes only once an audio track is found.
  do {
    t += step;
    if (t > mediaState.cdTrackCount) t = 1;
    if (t < 1) t = mediaState.cdTrackCount;
    if (t == start) return 0;  // the current track stays current
  } while (CdaTrackIsAudio(mediaState.cdDeviceId, t, &audio) != CDA_OK || !audio);
  mediaState.cdTrack = t;
  return PlayRange(static_cast<uint32_t>(mediaState.cdTrack));
}

}  // namespace

// The track takes the low byte and the length moves up one byte: track 2 lasting 3 min 20 s 10
// frames (0x0A1403) gives 0x0A140302.
uint32_t CDTrackEnd(int track, uint32_t length) {
  return (static_cast<uint32_t>(track) & 0xFF) | (length & 0xFF) << 8 | ((length >> 8) & 0xFF) << 16 |
         ((length >> 16) & 0xFF) << 24;
}

void CDSetMusicFolder(const std::string& folder) {
  CdaSetMusicFolder(folder);
  folderChosen = true;
}

// Later calls return 1 at once while the device is open. A failed open leaves cdDeviceId at -1, so
// the next call tries again.
int CDOpen() {
  if (mediaState.cdDeviceId != -1) return 1;
  if (!folderChosen && !hostState.installDir.empty()) CdaSetMusicFolder(hostState.installDir + "/data/music");
  CdaSetNotifyCallback(NoticeFromDevice);
  int id = -1;
  if (CdaOpen(&id) != CDA_OK) return 0;
  mediaState.cdDeviceId = id;
  return 1;
}

int CDMediaPresent() {
  if (!CDOpen()) return 0;
  int present = 0;
  return CdaMediaPresent(mediaState.cdDeviceId, &present) == CDA_OK && present;
}

// Returns whether the query worked, not the count, which goes to cdTrackCount.
int CDGetTrackCount() {
  int n = 0;
  if (mediaState.cdDeviceId == -1 || CdaTrackCount(mediaState.cdDeviceId, &n) != CDA_OK) return 0;
  mediaState.cdTrackCount = n;
  return 1;
}

int CDGetTrackLength() {
  uint32_t msf = 0;
  if (mediaState.cdDeviceId == -1 || CdaTrackLength(mediaState.cdDeviceId, mediaState.cdTrack, &msf) != CDA_OK) return 0;
  mediaState.cdTrackLength = msf;
  return 1;
}

int CDIsAudioTrack() {
  int audio = 0;
  return mediaState.cdDeviceId != -1 && CdaTrackIsAudio(mediaState.cdDeviceId, mediaState.cdTrack, &audio) == CDA_OK && audio;
}

// Starts or resumes the current track. An out-of-range track becomes 1 and a data track hands over
// to CDNextTrack. A saved position of 0x0A140302 is resumed only while track 2 is current, as its
// low byte is the track.
int CDPlay() {
  if (mediaState.cdPlayState == CD_STATE_PLAYING) return 1;
  if (!CDMediaPresent() || !CDGetTrackCount()) return 0;
  if (!SetTmsf()) {
    CDAbort();
    return 0;
  }
  if (mediaState.cdTrack < 1 || mediaState.cdTrack > mediaState.cdTrackCount) mediaState.cdTrack = 1;
  if (!CDIsAudioTrack()) return CDNextTrack();
  bool resume = mediaState.cdPlayState == CD_STATE_PAUSED || mediaState.cdPlayState == CD_STATE_PAUSED_FOR_REASON;
  // A saved position of another track (the disc changed) starts the current one afresh.
  uint32_t from = resume && (mediaState.cdSavedPosition & 0xFF) == static_cast<uint32_t>(mediaState.cdTrack)
                      ? mediaState.cdSavedPosition
                      : static_cast<uint32_t>(mediaState.cdTrack);
  return PlayRange(from);
}

int CDNextTrack() { return StepTrack(1); }
int CDPreviousTrack() { return StepTrack(-1); }

// A pause is a stop with the position saved first, in TMSF so that CDPlay can compare its track.
// Called during a pause for a reason, it turns that into a user pause, which clearing the reasons
// does not end.
int CDPause() {
  if (mediaState.cdDeviceId == -1) return 0;
  if (mediaState.cdPlayState == CD_STATE_PAUSED) return 1;
  if (!SetTmsf()) {
    DebugLog(kLog, "CDPause():  error attempting to set the time format");
    CDAbort();
    return 0;
  }
  uint32_t position = 0;
  if (CdaPosition(mediaState.cdDeviceId, &position) != CDA_OK) {
    DebugLog(kLog, "CDPause():  error attempting to get current track and position");
    CDAbort();
    return 0;
  }
  mediaState.cdSavedPosition = position;
  CdaStop(mediaState.cdDeviceId);
  mediaState.cdPlayState = CD_STATE_PAUSED;
  return 1;
}

int CDStop() {
  if (mediaState.cdDeviceId == -1) return 0;
  if (mediaState.cdPlayState == CD_STATE_STOPPED) return 1;
  if (CdaStop(mediaState.cdDeviceId) != CDA_OK) return 0;
  mediaState.cdPlayState = CD_STATE_STOPPED;
  return 1;
}

// Stops and closes the device and forgets the play state. In CD_STATE_NONE it returns early and
// leaves an open device open.
int CDAbort() {
  if (mediaState.cdDeviceId == -1) return 0;
  if (mediaState.cdPlayState == CD_STATE_NONE) return 1;
  DebugLog(kLog, "*** CD ABORT ***");
  CdaStop(mediaState.cdDeviceId);
  CdaClose(mediaState.cdDeviceId);
  mediaState.cdDeviceId = -1;
  mediaState.cdPlayState = CD_STATE_NONE;
  return 1;
}

int CDEject() {
  if (!CDOpen()) return 0;
  CdaStop(mediaState.cdDeviceId);
  if (CdaOpenDoor(mediaState.cdDeviceId) != CDA_OK) return 0;
  // The door is open: close the device even when nothing had been played.
  if (mediaState.cdPlayState == CD_STATE_NONE) mediaState.cdPlayState = CD_STATE_STOPPED;
  CDAbort();
  return 1;
}

// The reason is recorded even when nothing plays, but only playing music is paused for it. Music
// the user paused keeps its state, so clearing the reasons later does not start it.
int CDSetPauseReason(int reason) {
  mediaState.cdPauseReasons |= reason;
  if (mediaState.cdPlayState == CD_STATE_PAUSED_FOR_REASON) return 1;
  if (mediaState.cdPlayState != CD_STATE_PLAYING) return 0;
  if (!CDPause()) return 0;
  mediaState.cdPlayState = CD_STATE_PAUSED_FOR_REASON;
  return 1;
}

int CDClearPauseReason(int reason) {
  // The reason goes whatever the state: one left over from a halt or a movie while the music
  // was stopped would otherwise hold the music paused after the next movie.
  mediaState.cdPauseReasons &= ~reason;
  if (mediaState.cdPlayState != CD_STATE_PAUSED_FOR_REASON) return 0;
  // With reasons 3 (halted and movies), clearing 2 leaves 1 and the music stays paused; clearing 1
  // then resumes it.
  if (mediaState.cdPauseReasons != 0) return 0;
  CDPlay();
  return 1;
}

int CDGetPlayState() {
  if (!CDOpen()) return mediaState.cdPlayState;
  int mode = 0;
  if (CdaMode(mediaState.cdDeviceId, &mode) != CDA_OK) {
    CDAbort();
    return mediaState.cdPlayState;
  }
  // These states win over the device's mode. A pause for a reason has stopped the device, so its
  // mode alone could not tell that pause from a plain stop.
  if (mediaState.cdPlayState == CD_STATE_NONE || mediaState.cdPlayState == CD_STATE_STOPPED ||
      mediaState.cdPlayState == CD_STATE_PAUSED_FOR_REASON)
    return mediaState.cdPlayState;
  switch (mode) {
    case CDA_MODE_NOT_READY:
    case CDA_MODE_OPEN: mediaState.cdPlayState = CD_STATE_STOPPED; break;
    case CDA_MODE_STOPPED:
      if (mediaState.cdPlayState != CD_STATE_PAUSED) mediaState.cdPlayState = CD_STATE_STOPPED;
      break;
    case CDA_MODE_PLAYING: mediaState.cdPlayState = CD_STATE_PLAYING; break;
    case CDA_MODE_PAUSED: mediaState.cdPlayState = CD_STATE_PAUSED; break;
    default: break;
  }
  return mediaState.cdPlayState;
}

void CDNotify(int flags) {
  if (flags & CDA_NOTIFY_ABORTED) DebugLog(kLog, "MCI_NOTIFY_ABORTED");
  if (flags & CDA_NOTIFY_SUCCESSFUL) CDNextTrack();
}
