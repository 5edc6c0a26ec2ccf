// The ranked list of ball-pocket pairs: pots open from the cue-ball position, easiest first.
// The keep-best generators reuse it to hold the few best pairs they evaluate.
#include "opponent/candidates.h"
#include "shell/debug_log.h"

BallPocketChoice ballPocketChoices[BALL_POCKET_CHOICE_CAPACITY];
int ballPocketChoiceCount = 0;

namespace {
constexpr double NO_CHOICE_SCORE = 1000.0;
constexpr int BPC_LOG_LEVEL = 2;
}  // namespace

void ClearBallPocketChoices() {
  for (BallPocketChoice& c : ballPocketChoices) {
    c.score = NO_CHOICE_SCORE;
    c.pocket = -1;
    c.ball = -1;
    c.secondBall = -1;
    c.candidate = nullptr;
  }
  ballPocketChoiceCount = 0;
}

void InsertBallPocketChoice(const BallPocketChoice& entry) {
  if (ballPocketChoiceCount >= BALL_POCKET_CHOICE_CAPACITY) {
    DebugLog(BPC_LOG_LEVEL, "BPC array exceeded");
    return;
  }
  // Written as a negated "below" so that a NaN score is refused too.
  if (!(entry.score < NO_CHOICE_SCORE)) return;
  int at = 0;
  while (at < ballPocketChoiceCount && !(ballPocketChoices[at].score > entry.score)) ++at;
  for (int i = ballPocketChoiceCount; i > at; --i) ballPocketChoices[i] = ballPocketChoices[i - 1];
  ballPocketChoices[at] = entry;
  ++ballPocketChoiceCount;
}

void LimitBallPocketChoices(int k) {
  if (k < 0) k = 0;
  while (ballPocketChoiceCount > k) {
    BallPocketChoice& c = ballPocketChoices[--ballPocketChoiceCount];
    c.score = NO_CHOICE_SCORE;
    c.pocket = -1;
    c.ball = -1;
    c.secondBall = -1;
    c.candidate = nullptr;
  }
}
