// The ranked list of ball-pocket pairs: pots open from the cue-ball position, easiest first.
// The keep-best generators reuse it to hold the few best pairs they evaluate.
#include <algorithm>
#include <cmath>

#include "opponent/candidates.h"
#include "opponent/pocketability.h"
#include "platform/log/debug_log.h"
#include "opponent/opponent_state.h"

namespace {
constexpr double NO_CHOICE_SCORE = 1000.0;
constexpr int BPC_LOG_LEVEL = 2;
}  // namespace

void ClearBallPocketChoices() {
  for (BallPocketChoice& c : opponentState.ballPocketChoices) {
    c.score = NO_CHOICE_SCORE;
    c.pocket = -1;
    c.ball = -1;
    c.secondBall = -1;
    c.candidate = nullptr;
  }
  opponentState.ballPocketChoiceCount = 0;
}

void InsertBallPocketChoice(const BallPocketChoice& entry) {
  if (opponentState.ballPocketChoiceCount >= BALL_POCKET_CHOICE_CAPACITY) {
    DebugLog(BPC_LOG_LEVEL, "BPC array exceeded");
    return;
  }
  // Written as a negated "below" so that a NaN score is refused too.
  if (!(entry.score < NO_CHOICE_SCORE)) return;
  int at = 0;
  while (at < opponentState.ballPocketChoiceCount && !(opponentState.ballPocketChoices[at].score > entry.score)) ++at;
  for (int i = opponentState.ballPocketChoiceCount; i > at; --i) opponentState.ballPocketChoices[i] = opponentState.ballPocketChoices[i - 1];
  opponentState.ballPocketChoices[at] = entry;
  ++opponentState.ballPocketChoiceCount;
}

void LimitBallPocketChoices(int k) {
  if (k < 0) k = 0;
  while (opponentState.ballPocketChoiceCount > k) {
    BallPocketChoice& c = opponentState.ballPocketChoices[--opponentState.ballPocketChoiceCount];
    c.score = NO_CHOICE_SCORE;
    c.pocket = -1;
    c.ball = -1;
    c.secondBall = -1;
    c.candidate = nullptr;
  }
}

int RankBallPockets(int ball, PotGeometry* best, PotGeometry* second) {
  RankDirectPots(ball, best, second);
  if (!(best->windowCosine < NO_CHOICE_SCORE) || !(second->windowCosine < NO_CHOICE_SCORE)) return 0;
  // The second pocket is comparable when its window is more than half as wide as the best's.
  double bestAngle = std::acos(std::clamp(best->windowCosine, -1.0, 1.0));
  double secondAngle = std::acos(std::clamp(second->windowCosine, -1.0, 1.0));
  if (!(bestAngle > 0.0)) return 0;
  return secondAngle / bestAngle > 0.5 ? 1 : 0;
}
