#pragma once
// What only the core folder itself calls.
#include "core/cloth_predict.h"
#include "core/cue_strike.h"
#include "core/events.h"
#include "core/mesh_templates.h"
#include "core/pair_table.h"
#include "core/physics_presets.h"
#include "core/playback.h"
#include "core/quartic.h"
#include "core/snooker_mesh.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/table_response.h"

// PredictBallEvents with the phases of the current step already looked up.
void PredictBallEventsOf(const StepPhases& phases);
// PredictPairEvents with the phases of the current step at hand.
void PredictPairEventsOf(const StepPhases& phases);

int StrikeCueBall(const CueFrame& cue, BallState* state);

StepPhases PhasesOfStep(const BallState* step);
void AimCueBall();
void AimCueBallFromRecord(const PlannedStroke& stroke);
void StartLiveShot();
// SelectEarliestEvents with the phases of the current step at hand.
void SelectEarliestEventsOf(const StepPhases& phases);

// Builders shared by the pool, carom and snooker templates.
void TemplateClear(MeshTemplate& t);
void TemplateFaceAdd(MeshTemplate& t, const double (*points)[3], int count, const double* normal);
void TemplateEdgeAdd(MeshTemplate& t, const double* a, const double* b);
void TemplateVertexAdd(MeshTemplate& t, const double* p);
// The vertical quad from the rail top (y = -ht) down to the slate (y = +1) between p and q (x, z).
void TemplateWallAdd(MeshTemplate& t, double px, double pz, double qx, double qz, double ht);

// Rebuilds the index when the table is not the one it was built for; called before any use.
void CheckPairTable();
// Every entry 2000.0.
void ResetPairTable();
// Row and column of a ball 2000.0, and of every ball of a set.
void ClearPairEntries(int ball);
void ClearPairEntriesOf(BallMask cleared);
// Moves the stamp on: due after entries were set, before the core returns to its caller.
void RestampPairTable();

void SetProPhysics();
void SetChampPhysics();
void SetCustomPhysics(double rollingDecelValue, double railSpeedValue);
void SetTableKindPhysics(int tableKind);
int TableSettingsToSliders();

void CopyStepToBallTable(const BallState* step);
void CopyBallIfMoved(const BallState* state, int ball);
void UpdatePlaybackRate();
void QueueStrikeImpactSound(double x);
void QueueStrikeSound(double x);

void InitQuarticSentinels();
double QuarticRootFromSecondInflection();
double QuarticRootAfterSecondInflection();

void BuildSnookerMeshTemplates();
void RoundJawPoint(const double* p, const double* centre, double r, double* out);
void RoundJawFaceNormal(const BallState* state, const double* face, double* normal, int32_t code);

void SetTableKindConstants(int tableKind);

TablePiece* GetTablePieces();
// Mirrors a point (x and z) by a piece's mirror type; its own inverse.
void MirrorPoint(int mirror, double* p);

double railCurve(double x);
double CushionRestitution(double f);
double CushionFriction(double f);
double CushionSpinLoss(double f);
double CushionSideFriction(double f, const double* v, const double* w);
double CushionThrow(const double* v, const double* w);
double SlateFriction(double x);
