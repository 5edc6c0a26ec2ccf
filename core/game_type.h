#pragma once
// The game types: one set of numbers for the core and every folder above it. The value is what
// `gameType` holds, what the saved game and the remote messages carry, and the index of the
// per-game tables.

enum GameType {
  GAME_PRACTICE = 0,
  GAME_STRAIGHT_POOL = 1,
  GAME_EIGHT_BALL = 2,
  GAME_NINE_BALL = 3,
  GAME_ROTATION = 4,
  GAME_TEN_BALL = 5,
  GAME_SIX_BALL = 6,
  GAME_THREE_BALL = 7,
  GAME_ONE_POCKET = 8,
  GAME_BANK_POOL = 9,
  GAME_FIFTEEN_BALL = 10,
  GAME_BASIC_POCKET = 11,
  GAME_COWBOY = 12,
  GAME_HONOLULU = 13,
  GAME_BOWLLIARDS = 14,
  GAME_CRIBBAGE = 15,
  GAME_SNOOKER = 16,
  GAME_THREE_CUSHION = 17,
  GAME_ONE_CUSHION = 18,
  GAME_FOUR_BALL_DEMO = 19,
  GAME_SHARK_SKINS = 20,
  GAME_TYPE_COUNT = 21
};

// The two games played on the carom table with three balls.
inline bool IsCaromGame(int type) { return type == GAME_THREE_CUSHION || type == GAME_ONE_CUSHION; }
