#pragma once
// Viewport and projection constants, polygon clipping against the near plane and the view
// sides, back-face culling, polygon submission and 2D line clipping.
#include <cstdint>

#include "display/render_plugin.h"
#include "display/renderer.h"

constexpr uint32_t OUT_NEAR = 1;
constexpr uint32_t OUT_LEFT = 2;
constexpr uint32_t OUT_RIGHT = 4;
constexpr uint32_t OUT_TOP = 8;
constexpr uint32_t OUT_BOTTOM = 16;
// Polygons grow by at most one vertex per plane pass; the clipper holds this many.
constexpr int CLIP_MAX_VERTICES = 64;

// A polygon's look: mode 0 flat, 2 textured, 3 textured with transparent texels.
struct PolygonMaterial {
  int32_t mode;
  uint32_t colour;
  int32_t textureHandle;
};

// One corner of a scene polygon: index into its vertex list and texture coordinates.
struct SceneCorner {
  int32_t vertexIndex;
  float u, v;
};

// What SubmitScenePolygon needs of a scene polygon.
struct ScenePolygonDraw {
  int32_t count;
  const SceneCorner* corners;
  const PolygonMaterial* material;
};

struct ClipLine {
  int x0, y0, x1, y1;
};

void SetFrameBufferAddress(void* pixels, int pitch);
void SetViewport(const ViewportRect& viewport);

void ClipPolyFlat(ScreenVertex** vertices, int count, uint32_t colour);
void ClipPolyShaded(ScreenVertex** vertices, int count, uint32_t colour, SpanRoutine span);
void ClipPolyGouraudDither(ScreenVertex** vertices, int count);
void ClipPolyTexture(ScreenVertex** vertices, int count, int32_t texture);
void ClipPolyTextureTrans(ScreenVertex** vertices, int count, int32_t texture);

void SubmitScenePolygon(const ScenePolygonDraw& polygon, ScreenVertex* vertices, int ignored);
void SubmitShadedScenePolygon(const ScenePolygonDraw& polygon, ScreenVertex* vertices, SpanRoutine span);
void SubmitMaterialPolygon(ScreenVertex* vertices, int count, const PolygonMaterial& material);
void SubmitFlatPolygon(ScreenVertex* vertices, int count, int paletteIndex);
void SubmitGouraudDitherPolygon(ScreenVertex* vertices, int count);
void DrawClippedLine(const ClipLine& line, uint32_t colourPair);

// Fills a vertex's outcode and, when inside, its projection, by the shared rule.
void ProjectScreenVertex(ScreenVertex& vertex);
