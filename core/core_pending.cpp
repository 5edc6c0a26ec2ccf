// Services of the core that are declared but not built yet. Each does nothing and reports
// failure or absence; none pretends to have done its work.
#include "core/core.h"

double BallTravelLimit(double, double) { return 0.0; }

void AimCueBall() {}
void AimCueBallFromRecord(const PlannedStroke&) {}
void StartLiveShot() {}
void StartPreviewShot() {}
void StartShotFromRecord(const PlannedStroke&) {}



void TallyShotEvents() {}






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

void BuildSnookerMeshTemplates() {}
void RoundJawPoint(const double*, const double*, double, double*) {}
bool RoundJawEdgeNormal(const BallState*, double*, int32_t) { return false; }
void RoundJawFaceNormal(const BallState*, const double*, double*, int32_t) {}
void RoundJawTangentEdge(const BallState*, double*, int32_t) {}
