// Services of the core that are declared but not built yet. Each does nothing and reports
// failure or absence; none pretends to have done its work.
#include "core/core.h"











int AllocTableGeometry() { return 0; }
void FreeTableGeometry() {}
int BuildCollisionMesh(int, int) { return 0; }
TablePiece* GetTablePieces() { return nullptr; }
int IsPocketPieceCode(const BallState*, const double*, int32_t) { return 0; }
void MirrorPoint(int, double*) {}

double PredictAirborneEvents(const BallState*, double, int*, EventCode*) { return AIR_NO_EVENT; }
void PrepareAirborneGeometry() {}


void BuildSnookerMeshTemplates() {}
void RoundJawPoint(const double*, const double*, double, double*) {}
bool RoundJawEdgeNormal(const BallState*, double*, int32_t) { return false; }
void RoundJawFaceNormal(const BallState*, const double*, double*, int32_t) {}
void RoundJawTangentEdge(const BallState*, double*, int32_t) {}
