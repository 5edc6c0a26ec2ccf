/*
 * Declares the scene walk, the section pass and their vertex and visibility helpers, with
 * near-plane changes made through push, pop and swap; the two record types are passed by
 * reference, so forward declarations suffice.
 */
#pragma once
// The BSP walk of the scene model and the rail-section pass.
#include <cstdint>

#include "display/render_plugin.h"

struct BspLeaf;
struct ObjectRecord;

void DrawSceneWalk();
void VisitNode(int32_t child);
void DrawTableSubtree();
void DrawSectionPass();
void DrawLeafPlain(BspLeaf& leaf);
void PushNearPlane(double distance);
double PopNearPlane();
void SwapNearPlane();
void ProjectVertices(double (*vertices)[3], ScreenVertex* out, int count);
void ProjectVerticesOccluded(double (*vertices)[3], ScreenVertex* out, int count);
void UpdateEyeProducts();
void UpdateSectionVisibility();
void BuildOcclusionPlanes();
int ObjectBehindSection(const ObjectRecord& entry, int section);
