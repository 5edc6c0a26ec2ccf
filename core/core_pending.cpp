// Services of the core that are declared but not built yet. Each does nothing and reports
// failure or absence; none pretends to have done its work.
#include "core/core.h"

void LoadMotionSegment(const BallState*, MotionSegment*) {}
void UpdateSlipVector(MotionSegment*) {}
void ClassifyMotion(BallState*) {}
void StopBall(BallState*) {}
void SpinInPlace(BallState*) {}
void AdvanceAllBalls() {}
void AdvanceBallCopy(const BallState*, BallState*) {}
void InterpolateToBallTable(const BallState*, double) {}
double BallTravelLimit(double, double) { return 0.0; }

void CopyTableToQueue(double) {}
void AimCueBall() {}
void AimCueBallFromRecord(const PlannedStroke&) {}
void ResetEventPredictions() {}
void StartLiveShot() {}
void StartPreviewShot() {}
void StartShotFromRecord(const PlannedStroke&) {}
void FindNextEvent() { eventCount = 0; }
void SelectEarliestEvents() { eventCount = 0; }
void ProcessEvents() {}
void InvalidateEventBalls() {}
void InvalidateBallPredictions(int) {}
int AppendFinalState() { return 0; }
void DispatchTableEvent(BallState*, MotionSegment*, const EventPair&) {}
void DropOffTable(BallState*, MotionSegment*) {}
double DropIntoPocket(BallState*, MotionSegment*) { return 0.0; }
void ReloadSegment(const BallState*, MotionSegment*) {}

void SelectTableKind(int) {}
void SetTableKindConstants(int) {}
void SetTableSizeFactors() {}
double CushionContactDistance(int) { return 0.0; }
void BuildCushionLines(int) {}

void ClampTableProps(TableProps*) {}
void ApplyPhysicsPreset(int32_t, double, double) {}
void SetDefaultPhysics() {}
void SetAmateurPhysics() {}
void SetProPhysics() {}
void SetChampPhysics() {}
void SetCustomPhysics(double, double) {}
int NearestSpeedPreset() { return 0; }
void SetTableKindPhysics(int) {}
int SetTableSettingsPreset(int32_t) { return 0; }
int TableSettingsToSliders() { return 0; }
void ApplyTableSettings() {}

void TallyShotEvents() {}

int StrikeCueBall(const MatchState&, BallState*) { return 0; }
int StrikeCueBallFromRecord(const PlannedStroke&, BallState*) { return 0; }
int StrikeFromInput(const StrokeInput&, BallState*) { return 0; }
int StrikeFromInputNoMiscue(const StrokeInput&, BallState*) { return 0; }
int GetStrokeContact(double*) { return 0; }
double GetStrokeSpeed() { return 0.0; }
double GetStrokeImpact() { return 0.0; }
double EffectiveTipOffset(double*, double*) { return 0.0; }

void InitQuarticSentinels() {}
void SetQuartic(const QuarticCoefficients&, double) {}
double EarliestQuarticRoot() { return quarticNoRoot; }
double QuarticRootFromFirstInflection() { return quarticNoRoot; }
double QuarticRootFromSecondInflection() { return quarticNoRoot; }
double QuarticRootFromLimit() { return quarticNoRoot; }
double QuarticRootFromZero() { return quarticNoRoot; }
double QuarticRootAfterSecondInflection() { return quarticNoRoot; }

void PredictBallEvents() {}
double RollDistanceToTime(double, double) { return NO_CONTACT_TIME; }
void PredictRollingPockets(const MotionSegment*) {}
void PredictRollingJawSegments(const MotionSegment*) {}
void PredictRollingCushions(const MotionSegment*) {}
void PredictRollingJawPoints(const MotionSegment*) {}
EventCode PredictedEventCode() { return 0; }
double FirstContactTime() { return NO_CONTACT_TIME; }
double ContactSearchFromStart() { return NO_CONTACT_TIME; }
double ContactSearchFromInflection() { return NO_CONTACT_TIME; }
void PredictPairEvents() {}
void ComputePairKinematics() {}
void PredictRollingPairs(const BallState*, int) {}
void PredictSlidingPairs(const BallState*, int) {}

void BallContactEvents() {}
double ResolveBallPair(int, int, BallState*, MotionSegment*) { return -1.0; }
double BallBallCollision(BallState*, BallState*) { return 0.0; }
void ResolveContactGroup() {}
void FilterNearPairs() {}
double AirborneBallCollision(BallState*, BallState*) { return 0.0; }
double BallBallFriction(double) { return 0.0; }

double CushionRebound(BallState*, const double*) { return 0.0; }
void PocketEvents() {}
void CushionEvents() {}
void JawSegmentEvents() {}
void JawPointEvents() {}
double CushionHit(EventCode, BallState*, MotionSegment*) { return -1.0; }
void ClassifyAfterContact(BallState*) {}
double BounceOnSlate(BallState*) { return 0.0; }
double CushionNoseResponse(BallState*, const double*) { return 0.0; }
double MeshFaceResponse(BallState*, const double*, EventCode) { return 0.0; }
double MeshEdgeResponse(BallState*, const double*, EventCode) { return 0.0; }
double MeshVertexResponse(BallState*, const double*, EventCode) { return 0.0; }
double railCurve(double) { return 0.0; }
double CushionRestitution(double) { return 0.0; }
double CushionFriction(double) { return 0.0; }
double CushionSpinLoss(double) { return 0.0; }
double CushionSideFriction(double, const double*, const double*) { return 0.0; }
double CushionThrow(const double*, const double*) { return 0.0; }
double SlateRestitution(double) { return 0.0; }
double SlateFriction(double) { return 0.0; }
double SupportFactor(double) { return 0.0; }

int AllocTableGeometry() { return 0; }
void FreeTableGeometry() {}
int BuildCollisionMesh(int, int) { return 0; }
TablePiece* GetTablePieces() { return nullptr; }
int IsPocketPieceCode(const BallState*, const double*, int32_t) { return 0; }
void MirrorPoint(int, double*) {}

double PredictAirborneEvents(const BallState*, double, int*, EventCode*) { return AIR_NO_EVENT; }
void PrepareAirborneGeometry() {}

int StartPlayback(int) { return 1; }
void ComputeShotEvents() {}
void AdvancePlayback() {}
int ShowStateAtTime(double) { return 1; }
void ShowFinalState() {}
void CopyStepToBallTable(const BallState*) {}
void CopyBallIfMoved(const BallState*, int) {}
int PlaybackDone() { return 1; }
void UpdatePlaybackRate() {}
void QueueClickSound(double) {}
void QueueRailSound(double) {}
void QueuePocketSound(double) {}
void QueueLandingSound(double) {}
void QueueStrikeImpactSound(double) {}
void QueueStrikeSound(double) {}
