#pragma once
// The About box, Video Statistics and Spot/Pocket Balls: their plain side (the texts they show,
// the ball of each check box) and their procedures, run modally on the window thread.
#include <cstdint>
#include <string>

enum : int {
  DIALOG_ABOUT_BOX = 103,
  DIALOG_SPOT_POCKET_POOL = 131,
  DIALOG_SPOT_POCKET_SNOOKER_BALLS = 384,
  DIALOG_VIDEO_STATS = 160,
};

// --- About -------------------------------------------------------------------------------------

// The version resource of a module: its first translation and its string values.
struct VersionString {
  const char* name;
  const char* value;
};
struct VersionResource {
  uint16_t language, codePage;
  VersionString strings[4];
};
// The version resource of `moduleName` ("bzparlor.exe"), null when it has none.
const VersionResource* FindVersionResource(const char* moduleName);
// A value by path: "\\VarFileInfo\\Translation" gives "%04x%04x" of the first translation,
// "\\StringFileInfo\\<lang><codepage>\\<name>" a string value. 0 when there is no such value.
int VersionQueryValue(const VersionResource* resource, const char* path, std::string* value);

// The About box's lines 1038, 1040, 1041 and 1042.
struct AboutLines {
  std::string product, version, privateBuild, specialBuild;
};
AboutLines ReadAboutLines(const VersionResource* resource);
int AboutDlgProc(int dialogId, const std::string& text);

// The CD Audio dialog: play, pause, stop, track stepping and eject of the CD music.
int CDAudioDlgProc(int dialogId, const std::string& text);

// --- Video Statistics --------------------------------------------------------------------------

struct VideoStatsLines {
  std::string mode, resolution, buffering, bufferMemory, frameRate, bitDepth, hardware;
};
// From the display's current values; `windowWidth`, `windowHeight` the main window's outer size.
VideoStatsLines ReadVideoStatsLines(int windowWidth, int windowHeight);
int VideoStatisticsDlgProc(int dialogId, const std::string& text);

// --- Spot/Pocket Balls -------------------------------------------------------------------------

constexpr int SPOT_BALL_SLOTS = 23;
// The balls the dialog shows: 1..15 in pool, 1..21 in snooker.
int SpotPocketBallCount(int snooker);
// The check box of a ball (0 for a ball the dialog does not show).
int SpotPocketControlOfBall(int snooker, int ball);
int SpotPocketBallsDlgProc(int dialogId, const std::string& text);

// Runs `fn` with the game thread parked when it runs and is not itself waiting for the window
// thread, so game values read or changed from the window thread hold still meanwhile.
void WithGameThreadParked(void (*fn)());
