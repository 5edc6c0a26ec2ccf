// Viewport, projection constants, polygon clipping against the near plane and the four view
// sides, back-face culling and submission; 2D line clipping.
#include "scene/clip.h"

#include <cmath>
#include <cstring>

#include "display/ddraw.h"
#include "scene/view.h"
#include "display/pixel_ops.h"
#include "display/display_state.h"
#include "scene/scene_state.h"

namespace {

// Screen positions are 16.16 fixed point, so pixel 10.5 is stored as 688128.
constexpr float kFixedOne = 65536.0f;
constexpr uint32_t kPlaneBits = OUT_NEAR | OUT_LEFT | OUT_RIGHT | OUT_TOP | OUT_BOTTOM;

// Says what a vertex's untyped attributes pointer refers to: three int32 colour channels or two
// float texture coordinates. With ATTR_NONE, vertices made by clipping get null attributes.
enum AttrKind { ATTR_NONE, ATTR_COLOUR, ATTR_UV };

// One shared work area, so clipping is not reentrant and a result lasts until the next clipped
// polygon. The two pointer arrays swap roles as input and output after each pass. A pool slot
// number also selects that vertex's storage in colours and uvs.
struct ClipStore {
  ScreenVertex* arrays[2][CLIP_MAX_VERTICES];
  ScreenVertex pool[CLIP_MAX_VERTICES];
  int32_t colours[CLIP_MAX_VERTICES][3];
  float uvs[CLIP_MAX_VERTICES][2];
  int poolUsed;
  int count;
  uint32_t orMask;
  uint32_t plane;
  AttrKind kind;
  int current;  // which array holds the input of the next pass
};
ClipStore clip;

// Submission scratch of the scene polygons.
ScreenVertex* submitPointers[CLIP_MAX_VERTICES];
// Each corner gets its own pair here because polygons can share a vertex yet map it differently;
// the next gathered polygon overwrites them.
float submitUVs[CLIP_MAX_VERTICES][2];

// Signed measure that is zero on the plane and negative outside. It is linear in x, y and z, so
// the ratio of two values locates a crossing. With a right slope of 0.5, a point at x 8, z 10
// gives 5 - 8 = -3.
float Distance(const ScreenVertex& v, uint32_t plane) {
  switch (plane) {
    case OUT_NEAR: return v.z - frameState.nearPlaneFloat;
    case OUT_LEFT: return v.x + v.z * frameState.viewSlopeLeft;
    case OUT_RIGHT: return v.z * frameState.viewSlopeRight - v.x;
    case OUT_TOP: return v.y + v.z * frameState.viewSlopeTop;
    default: return v.z * frameState.viewSlopeBottom - v.y;
  }
}

// Compares in camera space without dividing by z, so points behind the eye can be classified too.
// The comparisons are strict: a point exactly on a side counts as inside.
uint32_t SideBits(const ScreenVertex& v, uint32_t tested) {
  uint32_t code = 0;
  if ((tested & OUT_LEFT) && v.x < -v.z * frameState.viewSlopeLeft) code |= OUT_LEFT;
  if ((tested & OUT_RIGHT) && v.x > v.z * frameState.viewSlopeRight) code |= OUT_RIGHT;
  if ((tested & OUT_TOP) && v.y < -v.z * frameState.viewSlopeTop) code |= OUT_TOP;
  if ((tested & OUT_BOTTOM) && v.y > v.z * frameState.viewSlopeBottom) code |= OUT_BOTTOM;
  return code;
}

// Must agree with the pass order in ClipPolygon. A new vertex on the left plane cannot also lie
// beyond the right one, and cutting between two points inside an earlier plane stays inside it, so
// just the later planes need testing.
uint32_t BitsTestedAfter(uint32_t plane) {
  switch (plane) {
    case OUT_NEAR: return OUT_LEFT | OUT_RIGHT | OUT_TOP | OUT_BOTTOM;
    case OUT_LEFT:
    case OUT_RIGHT: return OUT_TOP | OUT_BOTTOM;
    default: return 0;
  }
}

// A new vertex on the current plane between a (inside or outside) and b; null when the pool
// is exhausted.
ScreenVertex* Intersect(const ScreenVertex& a, const ScreenVertex& b) {
  if (clip.poolUsed >= CLIP_MAX_VERTICES) return nullptr;
  int slot = clip.poolUsed++;
  ScreenVertex& n = clip.pool[slot];
  float da = Distance(a, clip.plane), db = Distance(b, clip.plane);
  // The caller passes one end on each side, which keeps the divisor nonzero. With da = 3 and db =
  // -1, t is 0.75, three quarters of the way from a to b.
  float t = da / (da - db);
  n.x = a.x + t * (b.x - a.x);
  n.y = a.y + t * (b.y - a.y);
  n.z = a.z + t * (b.z - a.z);
  n.attributes = nullptr;
  // Attributes are interpolated with the same t as the camera-space position, before perspective
  // is applied, so they stay correct along the edge. If either end has none, the new vertex has
  // none.
  if (clip.kind == ATTR_COLOUR && a.attributes && b.attributes) {
    const int32_t* ca = static_cast<const int32_t*>(a.attributes);
    const int32_t* cb = static_cast<const int32_t*>(b.attributes);
    for (int i = 0; i < 3; ++i)
      clip.colours[slot][i] = int32_t(std::lrint(double(ca[i]) + double(t) * (double(cb[i]) - double(ca[i]))));
    n.attributes = clip.colours[slot];
  } else if (clip.kind == ATTR_UV && a.attributes && b.attributes) {
    const float* ua = static_cast<const float*>(a.attributes);
    const float* ub = static_cast<const float*>(b.attributes);
    clip.uvs[slot][0] = ua[0] + t * (ub[0] - ua[0]);
    clip.uvs[slot][1] = ua[1] + t * (ub[1] - ua[1]);
    n.attributes = clip.uvs[slot];
  }
  n.outcode = SideBits(n, BitsTestedAfter(clip.plane));
  clip.orMask |= n.outcode;
  // A vertex still outside a later plane will be cut away by that pass, so its projection can
  // wait; those that survive every pass have outcode 0 and valid screen coordinates.
  if (n.outcode == 0) {
    n.invZ = 1.0f / n.z;
    n.screenX = int32_t(std::lrint((n.x * n.invZ * frameState.projScaleX + frameState.viewCentreXf) * kFixedOne));
    n.screenY = int32_t(std::lrint((n.y * n.invZ * frameState.projScaleY + frameState.viewCentreYf) * kFixedOne));
  }
  return &n;
}

// One plane pass from the current array into the other; false when the polygon overflows.
bool ClipPolygonPlane() {
  ScreenVertex** in = clip.arrays[clip.current];
  ScreenVertex** out = clip.arrays[clip.current ^ 1];
  int n = clip.count;
  // A polygon already reduced below three vertices passes through unchanged, and Prepare discards
  // it by its count.
  if (n < 3) return true;
  int written = 0;
  // Starting from the last vertex makes the closing edge the first one examined.
  ScreenVertex* prev = in[n - 1];
  for (int i = 0; i < n; ++i) {
    ScreenVertex* cur = in[i];
    bool prevIn = !(prev->outcode & clip.plane);
    bool curIn = !(cur->outcode & clip.plane);
    if (prevIn != curIn) {
      // The inside end goes first whichever way the edge runs, so two polygons sharing an edge in
      // opposite directions compute the same crossing point.
      ScreenVertex* made = prevIn ? Intersect(*prev, *cur) : Intersect(*cur, *prev);
      if (!made || written >= CLIP_MAX_VERTICES) return false;
      out[written++] = made;
    }
    // The crossing is written before the current vertex, which preserves the winding. For A
    // inside, B outside and C inside, the output is A, the crossing on AB, the crossing on BC,
    // then C.
    if (curIn) {
      if (written >= CLIP_MAX_VERTICES) return false;
      out[written++] = cur;
    }
    prev = cur;
  }
  clip.count = written;
  clip.current ^= 1;
  return true;
}

// Sutherland-Hodgman over the planes the polygon violates; the result is in
// clip.arrays[clip.current] with clip.count vertices.
void ClipPolygon(ScreenVertex** vertices, int count) {
  // Just the pointers are copied, leaving the caller's array in its order; Prepare has already
  // limited count to the array size.
  std::memcpy(clip.arrays[0], vertices, sizeof(ScreenVertex*) * size_t(count));
  clip.current = 0;
  clip.count = count;
  // The near plane comes first so that, with a positive near distance, the side passes work on
  // points in front of the eye.
  const uint32_t order[] = {OUT_NEAR, OUT_LEFT, OUT_RIGHT, OUT_TOP, OUT_BOTTOM};
  for (uint32_t plane : order) {
    if (!(clip.orMask & plane)) continue;
    clip.orMask &= ~plane;
    clip.plane = plane;
    if (!ClipPolygonPlane()) {
      // An overflowing polygon is dropped whole, since Prepare rejects a count below three.
      clip.count = 0;
      return;
    }
  }
}

// Takes the turn direction from the first three screen points, which is enough for a convex
// polygon. With y pointing down, (0,0), (10,0), (10,10) gives -100: clockwise on screen, hence
// culled. Zero area is kept. Floating point is used because products of 16.16 values exceed 32
// bits.
bool FacesAway(ScreenVertex* const* v) {
  long double xp = v[0]->screenX, yp = v[0]->screenY;
  long double xq = v[1]->screenX, yq = v[1]->screenY;
  long double xr = v[2]->screenX, yr = v[2]->screenY;
  return (xq - xp) * (yq - yr) - (xq - xr) * (yq - yp) < 0;
}

// Common clipper front: trivial reject and accept, clipping, culling. Returns the pointer array
// to submit (nullptr to draw nothing) and its count.
ScreenVertex** Prepare(ScreenVertex** vertices, int count, AttrKind kind, bool cull, int* outCount) {
  if (!vertices || count < 3 || count > CLIP_MAX_VERTICES) return nullptr;
  uint32_t orCodes = 0, andCodes = 0xFF;
  for (int i = 0; i < count; ++i) {
    uint32_t code = vertices[i]->outcode & 0xFF;
    orCodes |= code;
    andCodes &= code;
  }
  // A bit common to all vertices means the whole polygon lies beyond one plane.
  if (andCodes) return nullptr;
  ScreenVertex** result = vertices;
  int n = count;
  // With no bits set, the caller's own array is returned and the clip store is left untouched.
  if (orCodes) {
    clip.kind = kind;
    clip.poolUsed = 0;
    clip.orMask = orCodes & kPlaneBits;
    ClipPolygon(vertices, count);
    if (clip.count < 3) return nullptr;
    result = clip.arrays[clip.current];
    n = clip.count;
  }
  // Culling has to follow clipping, because vertices outside the view carry no valid screen
  // coordinates.
  if (cull && FacesAway(result)) return nullptr;
  *outCount = n;
  return result;
}

}  // namespace

// Merely records the address and pitch; SetViewport builds the scan-line table from them, so it
// has to run afterwards for a new buffer to take effect.
void SetFrameBufferAddress(void* pixels, int pitch) {
  frameState.framePixels = static_cast<uint8_t*>(pixels);
  frameState.framePitch = pitch;
}

// Derives the projection and clipping values from the view centre, focal length and display format
// already held in the shared state, so those must be set first. The focal length must not be zero.
void SetViewport(const ViewportRect& viewport) {
  displayState.viewportWidth = viewport.width;
  displayState.viewportHeight = viewport.height;
  frameState.viewCentreXf = float(frameState.viewCentreX);
  frameState.viewCentreYf = float(frameState.viewCentreY);
  const float focal = float(frameState.focalLength);
  const float invFocal = 1.0f / focal;
  // Slopes are the view sides' x or y per unit of z. A centre of 320 with focal length 400 gives
  // 0.8, so at z = 100 the left side lies at x = -80.
  frameState.viewSlopeLeft = float(frameState.viewCentreX) * invFocal;
  frameState.viewSlopeRight = float(viewport.width - frameState.viewCentreX) * invFocal;
  frameState.viewSlopeTop = float(frameState.viewCentreY) * invFocal;
  frameState.viewSlopeBottom = float(viewport.height - frameState.viewCentreY) * invFocal;
  // The slight shrink keeps points on the view sides within the pixel range. For width 640 and
  // centre 320, the sides project to 0.5 and 639.5 instead of 0 and 640.
  frameState.projScaleX = viewport.width > 0 ? focal * float(viewport.width - 1) / float(viewport.width) : focal;
  frameState.projScaleY = viewport.height > 0 ? focal * float(viewport.height - 1) / float(viewport.height) : focal;
  // Texture use and pixel routines are refreshed on a depth change alone; altering noTextures at
  // the same depth has no effect here.
  if (displayState.bitsPerPixel != frameState.lastViewportDepth) {
    frameState.texturesOnF = (frameState.noTextures == 0 && displayState.bitsPerPixel > 8) ? 1 : 0;
    frameState.lastViewportDepth = displayState.bitsPerPixel;
    InstallPixelOps((displayState.bitsPerPixel + 7) / 8, displayState.displayPixelFormat.redMask, displayState.displayPixelFormat.greenMask,
                    displayState.displayPixelFormat.blueMask);
  }
  RndBufferSetup(frameState.framePixels, frameState.framePitch, viewport);
  const int bytes = (displayState.bitsPerPixel + 7) / 8;
  // Address of the viewport's top-left pixel. With pitch 1280, top 10, left 20 and two bytes per
  // pixel, the offset is 12800 + 40 = 12840. A null buffer stays null.
  uint8_t* first = frameState.framePixels ? frameState.framePixels + ptrdiff_t(viewport.top) * frameState.framePitch + viewport.left * bytes : nullptr;
  BuildScanLineTable(frameState.framePitch, displayState.viewportHeight, first);
}

// When any outcode bit is set, invZ and the screen position keep their old contents, so the
// outcode must be checked before they are used.
void ProjectScreenVertex(ScreenVertex& v) {
  uint32_t code = v.z < frameState.nearPlaneFloat ? OUT_NEAR : 0;
  code |= SideBits(v, OUT_LEFT | OUT_RIGHT | OUT_TOP | OUT_BOTTOM);
  v.outcode = code;
  if (code == 0) {
    v.invZ = 1.0f / v.z;
    v.screenX = int32_t((v.x * frameState.projScaleX * v.invZ + frameState.viewCentreXf) * kFixedOne);
    v.screenY = int32_t((v.y * frameState.projScaleY * v.invZ + frameState.viewCentreYf) * kFixedOne);
  }
}

void ClipPolyFlat(ScreenVertex** vertices, int count, uint32_t colour) {
  int n = 0;
  if (ScreenVertex** v = Prepare(vertices, count, ATTR_NONE, true, &n)) RndPolyFlat(v, n, colour);
}

// Unlike its siblings this does not cull, so polygons of either winding are drawn.
void ClipPolyShaded(ScreenVertex** vertices, int count, uint32_t colour, SpanRoutine span) {
  int n = 0;
  if (ScreenVertex** v = Prepare(vertices, count, ATTR_NONE, false, &n)) RndPolyShaded(v, n, colour, span);
}

// Each vertex's attributes must point to three int32 channels, or be null, because clipping reads
// them as such.
void ClipPolyGouraudDither(ScreenVertex** vertices, int count) {
  int n = 0;
  if (ScreenVertex** v = Prepare(vertices, count, ATTR_COLOUR, true, &n)) RndPolyGouraudDither(v, n);
}

// Attributes are read as two floats here, u then v.
void ClipPolyTexture(ScreenVertex** vertices, int count, int32_t texture) {
  int n = 0;
  if (ScreenVertex** v = Prepare(vertices, count, ATTR_UV, true, &n)) RndPolyTexture(v, n, texture);
}

void ClipPolyTextureTrans(ScreenVertex** vertices, int count, int32_t texture) {
  int n = 0;
  if (ScreenVertex** v = Prepare(vertices, count, ATTR_UV, true, &n)) RndPolyTextureTrans(v, n, texture);
}

namespace {

void SubmitChosen(ScreenVertex** pointers, int count, const PolygonMaterial& m) {
  // With textures off, a textured material falls back to its flat colour.
  if (frameState.texturesOnF && m.mode != 0) {
    if (m.mode == 2)
      ClipPolyTexture(pointers, count, m.textureHandle);
    else
      ClipPolyTextureTrans(pointers, count, m.textureHandle);
  } else {
    ClipPolyFlat(pointers, count, m.colour);
  }
}

// Returns 0 for a polygon that cannot be drawn. It redirects the attributes of the caller's
// vertices to the scratch pairs, so a vertex index should occur once per polygon, and the polygon
// must be submitted before the next one is gathered.
int GatherCorners(const ScenePolygonDraw& polygon, ScreenVertex* vertices) {
  if (!polygon.corners || !vertices || polygon.count < 3 || polygon.count > CLIP_MAX_VERTICES) return 0;
  for (int i = 0; i < polygon.count; ++i) {
    const SceneCorner& c = polygon.corners[i];
    ScreenVertex* v = &vertices[c.vertexIndex];
    submitPointers[i] = v;
    submitUVs[i][0] = c.u;
    submitUVs[i][1] = c.v;
    v->attributes = submitUVs[i];
  }
  return polygon.count;
}

}  // namespace

void SubmitScenePolygon(const ScenePolygonDraw& polygon, ScreenVertex* vertices, int) {
  if (!polygon.material) return;
  int n = GatherCorners(polygon, vertices);
  if (n) SubmitChosen(submitPointers, n, *polygon.material);
}

void SubmitShadedScenePolygon(const ScenePolygonDraw& polygon, ScreenVertex* vertices, SpanRoutine span) {
  if (!polygon.material) return;
  int n = GatherCorners(polygon, vertices);
  if (n) ClipPolyShaded(submitPointers, n, polygon.material->colour, span);
}

// Vertices are used in array order and keep their own attributes, which must already hold texture
// coordinates if the material is textured.
void SubmitMaterialPolygon(ScreenVertex* vertices, int count, const PolygonMaterial& material) {
  if (!vertices || count < 3 || count > CLIP_MAX_VERTICES) return;
  for (int i = 0; i < count; ++i) submitPointers[i] = &vertices[i];
  SubmitChosen(submitPointers, count, material);
}

void SubmitFlatPolygon(ScreenVertex* vertices, int count, int paletteIndex) {
  if (!vertices || count < 3 || count > CLIP_MAX_VERTICES) return;
  for (int i = 0; i < count; ++i) submitPointers[i] = &vertices[i];
  // The index wraps to the table's 256 entries, so 256 selects entry 0.
  ClipPolyFlat(submitPointers, count, displayState.colorTable[paletteIndex & 255]);
}

void SubmitGouraudDitherPolygon(ScreenVertex* vertices, int count) {
  if (!vertices || count < 3 || count > CLIP_MAX_VERTICES) return;
  for (int i = 0; i < count; ++i) submitPointers[i] = &vertices[i];
  ClipPolyGouraudDither(submitPointers, count);
}

void DrawClippedLine(const ClipLine& line, uint32_t colourPair) {
  int x0 = line.x0, y0 = line.y0, x1 = line.x1, y1 = line.y1;
  // Both slopes come from the original end points and stay valid as the ends slide along the line.
  // Vertical and horizontal lines get 0 in place of a division by zero.
  const float slopeY = x0 != x1 ? float(y0 - y1) / float(x0 - x1) : 0.0f;
  const float slopeX = y0 != y1 ? float(x0 - x1) / float(y0 - y1) : 0.0f;
  // Left.
  if (x0 < 0 && x1 < 0) return;
  // Line (-10,0) to (10,20) has slope 1, so its first end moves to (0,10). Later rejections test
  // the moved ends, which also catches lines passing outside a corner: (-10,5) to (5,-10) becomes
  // (0,-5) to (5,-10) and fails the top test.
  if (x0 < 0) {
    y0 += int(-slopeY * float(x0));
    x0 = 0;
  } else if (x1 < 0) {
    y1 += int(-slopeY * float(x1));
    x1 = 0;
  }
  // Top.
  if (y0 < 0 && y1 < 0) return;
  if (y0 < 0) {
    x0 += int(-slopeX * float(y0));
    y0 = 0;
  } else if (y1 < 0) {
    x1 += int(-slopeX * float(y1));
    y1 = 0;
  }
  // Right.
  const int w = displayState.viewportWidth, h = displayState.viewportHeight;
  if (x0 >= w && x1 >= w) return;
  if (x0 >= w) {
    y0 += int(-slopeY * float(x0 - w));
    x0 = w - 1;
  } else if (x1 >= w) {
    y1 += int(-slopeY * float(x1 - w));
    x1 = w - 1;
  }
  // Bottom.
  if (y0 >= h && y1 >= h) return;
  if (y0 >= h) {
    x0 += int(-slopeX * float(y0 - h));
    y0 = h - 1;
  } else if (y1 >= h) {
    x1 += int(-slopeX * float(y1 - h));
    y1 = h - 1;
  }
  ScreenVertex a = {}, b = {};
  // Whole pixels become 16.16 by shifting, done on unsigned values to avoid signed overflow; pixel
  // 3 becomes 196608.
  a.screenX = int32_t(uint32_t(x0) << 16);
  a.screenY = int32_t(uint32_t(y0) << 16);
  b.screenX = int32_t(uint32_t(x1) << 16);
  b.screenY = int32_t(uint32_t(y1) << 16);
  // The low byte of colourPair picks the first colour and the next byte the second: 0x0502 uses
  // entries 2 and 5. They are packed into one word, the second 16 bits up, or 8 bits up in 8-bit
  // modes.
  uint32_t first = displayState.colorTable[colourPair & 0xFF];
  uint32_t second = displayState.colorTable[(colourPair >> 8) & 0xFF];
  uint32_t colour = first | (second << (displayState.bitsPerPixel > 8 ? 16 : 8));
  RndLine(&a, &b, colour);
}
