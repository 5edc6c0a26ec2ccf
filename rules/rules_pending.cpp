// Services declared in the rules headers whose real versions are not built yet. Each does
// nothing or reports absence; none pretends to have acted.
#include "rules/rules.h"

// Rule functions of the game types still to come: the shot is left unjudged.
void EvaluateStraightPool() {}
void EvaluateOnePocket() {}
void EvaluateBankPool() {}
void EvaluateFifteenBall() {}
void EvaluateBasicPocketBilliards() {}
void EvaluateCowboy() {}
void EvaluateHonolulu() {}
void EvaluateBowlliards() {}
void EvaluateCribbage() {}
void EvaluateSnooker() {}
void EvaluateThreeCushion() {}
void EvaluateOneCushion() {}

int IsBallOnChoicePending() { return 0; }
int IsFreeBallOffered() { return 0; }
bool IsSnookered() { return false; }
int FindCueSpotInD(double* spot) { return 0; }
bool IsFreeBallSnookering(int ball) { return false; }
void SetBallOn(int ball) {}
void SetFreeBall(int ball) {}
int ListCribbageCompanions(uint8_t* out) { return 0; }
void BowlliardsChangeTurn() {}
void SetCaromCueBallColour(int player) {}
void SetWhiteCueBallPlayer(int player) {}
void SwapCueBalls() {}
void CaromChangeTurn() {}

int callShotDialogF = 0;
uint8_t callShotTimerF = 0;
int CallShotDlgProc(int dialogId, int creationParam) { return 0; }
int SnookerFoulDlgProc() { return 0; }
int SelectBallOnDlgProc() { return 0; }
int ArtisticPlacementDlgProc() { return 0; }
void ShowComputerCallShot(int ball, int pocket, int kind) {}
void ShowRemoteCallShot(int kind) {}
void SetCallShotSelection(int ball, int pocket) {}
void CancelCallShotDialog() {}

// ---- still to land in this subsystem ----
void EvaluateEightBall() {}
void EvaluateNineBall() {}
void EvaluateRotation() {}
void EvaluateTenBall() {}
void EvaluateSixBall() {}
void EvaluateThreeBall() {}
void EvaluateSharkSkins() {}
uint8_t eightBallFoulF = 0;
int IsShooterOnEightBall() { return 0; }
int HoldGroupBallsOffTable() { return 0; }
void ClearBowlliardsSheets() {}

void BackupMatchState() {}
void RestoreMatchState() {}

uint8_t shotStartFlags = 0;
int32_t onTableMask = 0;
int pocketedCount = 0;
int lowestBall = 0;
int32_t objectBallsMask = 0;
int cushionBallCount = 0;
int objectCushionBallCount = 0;
uint8_t prevBallOn = 255;
double shotStartCuePosition[3] = {0, 0, 0};
int32_t BallBit(int ball) { return 0; }
void EvaluateShot() {}
void OfferPostShotChoice() {}
void InitPracticeGame() {}
void ResetShotTally() {}
void BuildBallMasks() {}
int FindLowestBall(int ignored) { return 0; }
int IsSafetyAvailable() { return 0; }
int IsPushOutAvailable() { return 0; }
int IsCallShotAvailable() { return 0; }
int CanDeclareMiscall() { return 0; }
void TogglePushOut(int local) {}
void ToggleSafety(int local) {}
void SetCalledShot(int ball, int pocket) {}
void ApplyMiscall(int fromMenu) {}
bool IsGroupCleared() { return false; }
int IsCalledShotMade() { return 0; }
void CountCushionBalls() {}
int IsKitchenShotLegal() { return 0; }


int16_t shotClockLimit = 0;
int16_t shotClockRemaining = 0;
uint32_t shotClockStartTime = 0;
uint32_t shotClockPauseTime = 0;
uint8_t shotClockExpiredF = 0;
std::atomic<uint8_t> shotClockRunningF{0};
uint8_t shotClockExtensions = 0;
int16_t extensionSeconds = 15;
int16_t shotClockExtensionTime = 0;
void SetShotClockLimit(int seconds) {}
int GetShotClockLimit() { return 0; }
void StartShotClock() {}
void RefillShotClockExtensions() {}
void SetShotClockExtensions(int count, int seconds) {}
void GetShotClockExtensions(uint8_t* count, int16_t* seconds) {
  if (count) *count = 0;
  if (seconds) *seconds = 0;
}
int UpdateShotClock() { return 0; }
void SuspendShotClock(int suspend) {}
int GetShotClockRemaining() { return 0; }
void SetShotClockRunning(int run) {}
int IsShotClockRunning() { return 0; }
int IsShotClockExpired() { return 0; }
int IsShotClockEnabled() { return 0; }
void RegisterShotClockDialog(void* dialog, void (*cancel)(void* dialog)) {}
void CancelShotClockDialog() {}

uint8_t demoAbortedF = 0;
int16_t demoOpponent2 = 0;
uint8_t kibitzRunningF = 0;
void StartNewGame() {}
void LoadBallSet() {}
int CoinToss() { return 0; }
void ApplyHandicap() {}
int QuitMatch() { return 0; }
int DeclareStalemate() { return 0; }
int ResignGame(int byComputer) { return 0; }
int ChangeTurn() { return 0; }
int DeclareMiscall() { return 0; }
void ApplySpotBalls(const uint8_t* onOff) {}
void GetBallsOnTable(uint8_t* out) {}
void RemoveHeldBall() {}
void RunDemo() {}
void PickDemoOpponents() {}
void StartDemoGame() {}
int AbortDemo() { return 0; }
int RunKibitzShot(int start) { return 1; }
int PickKibitzOpponent() { return 0; }
