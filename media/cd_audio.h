#pragma once
// CD music: the audio tracks of the disc played one after another, paused by the user or for
// reasons (the application halted, movies playing) and resumed where they stopped.
#include <cstdint>
#include <string>

constexpr int CD_STATE_NONE = 0;
constexpr int CD_STATE_PLAYING = 1;
constexpr int CD_STATE_PAUSED = 2;
constexpr int CD_STATE_STOPPED = 3;
constexpr int CD_STATE_PAUSED_FOR_REASON = 4;

constexpr int CD_REASON_HALTED = 1;
constexpr int CD_REASON_MOVIES = 2;

// Where the music tracks are read from (default: the data folder's music/).
void CDSetMusicFolder(const std::string& folder);

int CDOpen();
int CDMediaPresent();
int CDGetTrackCount();
int CDGetTrackLength();
int CDIsAudioTrack();
int CDPlay();
int CDNextTrack();
int CDPreviousTrack();
int CDPause();
int CDStop();
int CDEject();
int CDAbort();
int CDSetPauseReason(int reason);
int CDClearPauseReason(int reason);
int CDGetPlayState();
// The end of a track as a TMSF play range end: the track with the minutes, seconds and frames
// of its length (minutes, seconds, frames in the low three bytes).
uint32_t CDTrackEnd(int track, uint32_t length);
// The main window's notice that a play ended: the next audio track follows a successful end.
void CDNotify(int flags);
