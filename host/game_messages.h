#pragma once
// The game thread's messages: the GM_* codes and the record taken from its queue.
#include <cstdint>
#include <string>

enum GameMessageCode : int {
  GM_TOGGLEMODE = 2048,
  GM_DESKTOPWINDOW = 2049,
  GM_FULLSCREEN = 2050,
  GM_GAME_THREAD_STARTED = 2051,
  GM_DEVICE_INITIALIZE = 2052,
  GM_TERMINATE = 2053,
  GM_INTRODUCTION = 2054,
  GM_GAME_INITIALIZE = 2055,
  GM_START_GAMEPLAY = 2056,
  GM_RESUME = 2057,
  GM_NEW_GAME = 2058,
  GM_SPOT_BALLS = 2059,
  GM_PREFERENCES = 2060,
  GM_QUIT_MATCH = 2061,
  GM_CHANGE_TURN = 2062,
  GM_KIBITZ_SHOT = 2063,
  GM_CALL_SHOT = 2064,
  GM_MISCALL_SHOT = 2065,
  GM_STALEMATE = 2066,
  GM_RESIGN = 2067,
  GM_CHANGE_NAMES = 2068,
  GM_LOAD_GAME = 2069,
  GM_RUN_DEMO = 2070,
  GM_NEWKEYS = 2071,
  GM_REMAP_ACQUIRE = 2072,
  GM_SET_OVERHEAD_VIEW = 2073,
  GM_SET_ADVERSARY_VIEW = 2074,
  GM_SET_TABLE_PROPS = 2075,
  GM_RERACK = 2076,
  GM_SPOT_NEWLY_POCKETED = 2077,
  GM_BALL_IN_HAND = 2078,
  GM_REMOVE_STATUS_ALERT = 2079,
  GM_NEXT_GAME_STATE = 2080,
  GM_PUSHOUT = 2081,
  GM_SAFETY = 2082,
  GM_CALLSHOT_REMOTE = 2083,
  GM_SUSPEND_THREAD = 2084,
  GM_EXIT_PROCESS = 2085,
  GM_PLAY_MOVIES = 2086,
  GM_MOVIE_CONTROL = 2087,
  GM_END_ACTION = 2088,
  GM_SPOT_ONE_BALL = 2089,
  GM_PUT_CUE_IN_KITCHEN = 2090,
  GM_CHAT_CHAR = 2091,
  GM_SHOW_CHAT = 2092,
  GM_HIDE_CHAT = 2093,
  GM_CHAT_FONT = 2094,
  GM_STATUS_FONT = 2095,
  GM_ABORT_DEMO = 2096,
  GM_MOMENTARY_OVERHEAD = 2097,
  GM_BALL_ON = 2098,
  GM_ARTISTIC_SETUP = 2099,
  GM_DRAWTEST = 2100,
};

// Bit 31 of lParam as posted: the sender waits on messageDoneEvent.
constexpr uint32_t GM_WAIT_FLAG = 0x80000000u;

// Payload sizes of the messages that carry one.
constexpr int GM_NAME_FIELD = 64;  // GM_CHANGE_NAMES: two 64-byte name fields

// One message as the game thread takes it from its queue. `lParam` is the posted value with
// the wait flag masked off; `wait` is that flag. `payload` is owned by the record.
struct GameThreadMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
  bool wait = false;
  std::string payload;
};
