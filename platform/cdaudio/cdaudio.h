#pragma once
// A small MCI-like CD audio device. The "disc" is the folder of music files: track NN is the
// file trackNN.* (any format libsndfile reads); a track number without a file is a data track.
// No files means no disc. Tracks are decoded with libsndfile and streamed through OpenAL by a
// worker thread of the device, so every call may come from any thread. A play asked to notify
// reports its end (or its abortion) through the notify callback on the window thread.
#include <cstdint>
#include <string>

// Results (0 success).
constexpr int CDA_OK = 0;
constexpr int CDA_ERR_INVALID_DEVICE = 1;
constexpr int CDA_ERR_NO_MEDIA = 2;
constexpr int CDA_ERR_BAD_TRACK = 3;
constexpr int CDA_ERR_BAD_RANGE = 4;
constexpr int CDA_ERR_NO_OUTPUT = 5;   // no sound output could be opened
constexpr int CDA_ERR_TIME_FORMAT = 6;

// Device modes.
constexpr int CDA_MODE_NOT_READY = 1;
constexpr int CDA_MODE_STOPPED = 2;
constexpr int CDA_MODE_PLAYING = 3;
constexpr int CDA_MODE_PAUSED = 4;
constexpr int CDA_MODE_OPEN = 5;  // the door is open

// Time formats of positions and play ranges.
constexpr int CDA_FORMAT_MSF = 2;   // minutes | seconds << 8 | frames << 16
constexpr int CDA_FORMAT_TMSF = 10; // track | minutes << 8 | seconds << 16 | frames << 24

constexpr int CDA_FRAMES_PER_SECOND = 75;
constexpr int CDA_MAX_TRACKS = 99;

// Notification flags.
constexpr int CDA_NOTIFY_SUCCESSFUL = 1;
constexpr int CDA_NOTIFY_SUPERSEDED = 2;
constexpr int CDA_NOTIFY_ABORTED = 4;
constexpr int CDA_NOTIFY_FAILURE = 8;

// The folder the disc is read from; empty uses "data/music" of the current folder.
void CdaSetMusicFolder(const std::string& folder);
// Called on the window thread (directly when no Qt application runs) with the device id and
// one of the notification flags.
void CdaSetNotifyCallback(void (*callback)(int deviceId, int flags));

int CdaOpen(int* deviceId);
int CdaClose(int deviceId);
int CdaMediaPresent(int deviceId, int* present);
int CdaTrackCount(int deviceId, int* count);
// Length in the MSF form (minutes, seconds, frames in the low three bytes).
int CdaTrackLength(int deviceId, int track, uint32_t* msf);
int CdaTrackIsAudio(int deviceId, int track, int* audio);
int CdaMode(int deviceId, int* mode);
int CdaSetTimeFormat(int deviceId, int format);
// The current position in the device's time format (only TMSF is kept).
int CdaPosition(int deviceId, uint32_t* position);
// Plays from `from` to `to` (TMSF); a play that is running is superseded.
int CdaPlay(int deviceId, uint32_t from, uint32_t to, int notify);
int CdaStop(int deviceId);
int CdaOpenDoor(int deviceId);
