#include "rules/match_state.h"

int16_t gameType = GAME_NINE_BALL;
int16_t playMode = PLAY_PRACTICE;
int eightBallRules = RULES_BCA;
int16_t currentOpponent = 1;
uint8_t demoModeF = 0;
int32_t calledBall = -1;
int32_t calledPocket = -1;

MatchState matchState;
MatchState matchStateBackup;
uint8_t breakShotF = 0;

namespace {

constexpr int STR_MATCH_OVER = 3;
constexpr int STR_GAME_OVER = 6;
constexpr int STR_DRAW = 16;
constexpr int STR_LOSES = 17;
constexpr int STR_WINS = 18;
constexpr int STR_RESIGNS = 19;

// String ids of the outcome words, by ShotOutcome; 0: none shown.
constexpr int kOutcomeStrings[] = {0, STR_GAME_OVER, 7, 8, 9, 10, 40010, 30, 76, 0};

// String ids of the foul and illegal-shot reasons 7..37.
constexpr int kReasonStrings[] = {20,    21,    22,    23,    24,    65,    40186, 58124,
                                  58125, 58158, 58163, 58164, 58178, 58179, 58171, 58180,
                                  58191, 58199, 58196, 58197, 58198, 124,   58200, 58201,
                                  58202, 58204, 58209, 58210, 58206, 58207, 58208};
static_assert(sizeof(kReasonStrings) / sizeof(kReasonStrings[0]) == REASON_LAST - 6);

}  // namespace

int ShotOutcomeStringId(int outcome, int matchOver) {
  if (outcome < 0 || outcome > OUTCOME_ILLEGAL_SHOT) return 0;
  if (outcome == OUTCOME_GAME_OVER && matchOver) return STR_MATCH_OVER;
  return kOutcomeStrings[outcome];
}

int OutcomeReasonStringId(int outcome, int reason) {
  if (outcome == OUTCOME_GAME_OVER && reason < REASON_LOW_BALL_NOT_HIT_FIRST) {
    if (reason == REASON_DRAW) return STR_DRAW;
    if (reason <= 2) return STR_WINS;
    if (reason <= 4) return STR_LOSES;
    return STR_RESIGNS;
  }
  if (reason < REASON_LOW_BALL_NOT_HIT_FIRST || reason > REASON_LAST) return 0;
  return kReasonStrings[reason - REASON_LOW_BALL_NOT_HIT_FIRST];
}
