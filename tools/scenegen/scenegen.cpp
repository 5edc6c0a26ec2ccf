// Writes the four room scenes ("backroom", "snooker", "hawg_pen", "corner_room"), their scene
// textures, the ball textures and the cue texture into <data>/scene.
//
// Tree of every scene (walk order from the root):
//   root:   room leaves, then node A
//   A:      leg nodes (the four legs, far to near), then the table node
//   table:  (y split at the cloth) table-top node, then the cue-piece node
//   table top: cloth leaf, then pocket leaves (carom: the wood of the four corners)
//   cue pieces: the six rail sections in section order (carom: then the four corner leaves),
//           then the six sections' wood (rail top and apron), drawn with their sections, then
//           the wood round the pocket notches in halves, each ordered against the balls, then
//           the aprons, drawn after everything on the table
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/table_kind.h"
#include "tools/scenegen/scene_writer.h"
#include "tools/scenegen/textures.h"
#include "core/core_state.h"

namespace {

constexpr double kRailTop = -0.36283874511719;
constexpr double kCloth = 1.0;
constexpr double kWoodWidth = 3.5;
constexpr double kAlways = -100000.0;  // a y split the eye is always beyond
constexpr int kCornerArcSteps = 6;
constexpr int kSideArcSteps = 8;
constexpr double kPi = 3.14159265358979323846;

constexpr int kNodeCuePieces = 1, kNodeTableTop = 2, kNodeTable = 3;
constexpr int kLeafSectionWood = 4, kLeafNotchWood = 5, kLeafApron = 6;
const uint32_t kPocketMarker = Rgb(124, 124, 124);
const uint32_t kPocketWall = Rgb(70, 70, 70);
const uint32_t kPocketHole = Rgb(12, 12, 12);
const uint32_t kCushion = Rgb(0, 124, 32);

struct RoomStyle {
  const char* name;
  int tableKind;
  int lightingSet;
  uint32_t wallUpper, wainscot, chairRail, ceiling, floorColour, rugOuter, rugInner, wood, trim;
  double halfX, halfZ;
};

const RoomStyle kRooms[4] = {
    {"backroom", 1, 2, Rgb(120, 96, 64), Rgb(86, 52, 30), Rgb(60, 36, 20), Rgb(150, 140, 120), Rgb(110, 72, 40),
     Rgb(90, 20, 24), Rgb(130, 36, 36), Rgb(92, 48, 22), Rgb(200, 170, 90), 120.0, 126.0},
    {"snooker", 2, 1, Rgb(60, 80, 60), Rgb(70, 40, 24), Rgb(150, 120, 60), Rgb(170, 165, 150), Rgb(96, 60, 34),
     Rgb(40, 30, 60), Rgb(70, 54, 96), Rgb(70, 34, 16), Rgb(210, 180, 100), 124.0, 126.0},
    {"hawg_pen", 3, 3, Rgb(140, 110, 80), Rgb(100, 70, 44), Rgb(70, 48, 28), Rgb(110, 100, 90), Rgb(90, 80, 70),
     Rgb(60, 60, 40), Rgb(90, 90, 56), Rgb(110, 64, 30), Rgb(180, 60, 40), 100.0, 110.0},
    {"corner_room", 4, 2, Rgb(150, 130, 110), Rgb(60, 44, 36), Rgb(180, 150, 90), Rgb(180, 176, 168),
     Rgb(120, 84, 50), Rgb(24, 50, 30), Rgb(36, 76, 44), Rgb(80, 40, 20), Rgb(220, 190, 110), 110.0, 120.0},
};

struct P2 {
  double x, z;
};

// Everything of one table, built in the positive quadrant and mirrored.
struct Table {
  GenScene* s;
  double hw, hl, rw, C, K, S, P, J, O, nose, Xo, Zo, apronBottom, floorY;
  double cornerCentre, sideCentre;
  bool carom, snooker;

  double SlopeY(double w) const { return nose + (kRailTop - nose) * (w / rw); }
};

V3 At(double x, double y, double z) { return V3{x, y, z}; }

void Quad(GenScene& s, int leaf, V3 a, V3 b, V3 c, V3 d, uint32_t rgb, V3 toward) {
  s.AddPolygon(leaf, {a, b, c, d}, rgb, toward);
}

// A vertical wall along the outline a -> b from y0 down to y1, facing `toward`.
void Wall(GenScene& s, int leaf, P2 a, P2 b, double y0, double y1, uint32_t rgb, V3 toward) {
  Quad(s, leaf, At(a.x, y0, a.z), At(b.x, y0, b.z), At(b.x, y1, b.z), At(a.x, y1, a.z), rgb, toward);
}

P2 M(P2 p, int sx, int sz) { return P2{p.x * sx, p.z * sz}; }

// Corner pocket outline (positive quadrant), in angular order about its centre: the mouth
// corner, the side jaw, the notch arc, the end jaw. Also the index ranges of the parts.
std::vector<P2> CornerOutline(const Table& t, int* arcFirst, int* arcLast) {
  std::vector<P2> o;
  o.push_back({t.hw, t.hl - t.K});
  o.push_back({t.hw + t.C, t.hl - t.K + t.J});
  o.push_back({t.hw + t.rw, t.hl - t.C});
  *arcFirst = int(o.size());
  const double R = t.rw + t.C;
  for (int i = 0; i <= kCornerArcSteps; ++i) {
    const double a = kPi / 2 * i / kCornerArcSteps;
    o.push_back({t.hw + R * std::cos(a), t.hl + R * std::sin(a)});
  }
  *arcLast = int(o.size()) - 1;
  o.push_back({t.hw - t.C, t.hl + t.rw});
  o.push_back({t.hw - t.K + t.J, t.hl + t.C});
  o.push_back({t.hw - t.K, t.hl});
  o.push_back({t.hw, t.hl});
  return o;
}

// Side pocket outline at +x: opening, jaw, the notch arc round the back, the other jaw.
std::vector<P2> SideOutline(const Table& t, int* arcFirst, int* arcLast) {
  std::vector<P2> o;
  o.push_back({t.hw, t.P});
  o.push_back({t.hw + t.C, t.P - t.O});
  *arcFirst = int(o.size());
  const double Rx = 2.6;
  for (int i = 0; i <= kSideArcSteps; ++i) {
    const double a = kPi / 2 - kPi * i / kSideArcSteps;
    o.push_back({t.hw + t.rw + Rx * std::cos(a), t.S * std::sin(a)});
  }
  *arcLast = int(o.size()) - 1;
  o.push_back({t.hw + t.C, -(t.P - t.O)});
  o.push_back({t.hw, -t.P});
  return o;
}

void PocketLeaf(Table& t, const std::vector<P2>& local, int arcFirst, int arcLast, int sx, int sz, P2 centre,
                bool corner) {
  GenScene& s = *t.s;
  const int leaf = s.AddLeaf(0);
  std::vector<P2> o;
  for (const P2& p : local) o.push_back(M(p, sx, sz));
  const P2 c = M(centre, sx, sz);
  const V3 above = At(c.x, kCloth - 10.0, c.z);
  const V3 inside = At(c.x, kCloth, c.z);
  const size_t n = o.size();
  // The hole at cloth level, fanned from the centre.
  for (size_t i = 0; i < n; ++i) {
    const P2 a = o[i], b = o[(i + 1) % n];
    s.AddPolygon(leaf, {At(c.x, kCloth, c.z), At(a.x, kCloth, a.z), At(b.x, kCloth, b.z)}, kPocketHole, above);
  }
  // The back walls under the notch, from the rail top down to the cloth; one is the marker.
  // Below the cloth the hole shows dark.
  const int backFrom = corner ? arcFirst - 1 : arcFirst, backTo = corner ? arcLast : arcLast - 1;
  const int marker = (arcFirst + arcLast) / 2;
  for (int i = backFrom; i <= backTo; ++i)
    Wall(s, leaf, o[size_t(i)], o[size_t(i + 1)], kRailTop, kCloth, i == marker ? kPocketMarker : kPocketWall,
         inside);
  (void)n;
}

// Profile of a rail end across the rail: points at w = 0 (cushion line), C and rw.
struct RailEnd {
  double u[3];
};

// One rail section: cushion slope, nose face and the two jaw faces. Rail frame: u along the
// rail, w across it from the cushion line outward; place maps (u, w) to world (x, z).
template <typename Place>
void RailSection(Table& t, int leaf, RailEnd e0, RailEnd e1, Place place, P2 pocket0, P2 pocket1, bool jawFaces) {
  GenScene& s = *t.s;
  const double ws[3] = {0.0, t.C, t.rw};
  auto pt = [&](double u, double w, double y) {
    P2 p = place(u, w);
    return At(p.x, y, p.z);
  };
  const V3 inward = [&] {
    P2 p = place((e0.u[0] + e1.u[0]) / 2, -20.0);
    return At(p.x, -12.0, p.z);
  }();
  // The sloping top. With jaws its outline bends at the jaws' middle points, where it can turn
  // inward, so it goes in two bands across the rail (cushion line to jaw middle, jaw middle to
  // rail top), each of them convex.
  auto band = [&](int from, int to) {
    std::vector<V3> slope;
    slope.push_back(pt(e0.u[from], ws[from], t.SlopeY(ws[from])));
    slope.push_back(pt(e0.u[to], ws[to], t.SlopeY(ws[to])));
    slope.push_back(pt(e1.u[to], ws[to], t.SlopeY(ws[to])));
    slope.push_back(pt(e1.u[from], ws[from], t.SlopeY(ws[from])));
    s.AddPolygon(leaf, slope, kCushion, inward);
  };
  if (jawFaces) {
    band(0, 1);
    band(1, 2);
  } else {
    band(0, 2);
  }
  const V3 front = [&] {
    P2 p = place((e0.u[0] + e1.u[0]) / 2, -20.0);
    return At(p.x, 0.5, p.z);
  }();
  Quad(s, leaf, pt(e0.u[0], 0, t.nose), pt(e1.u[0], 0, t.nose), pt(e1.u[0], 0, kCloth), pt(e0.u[0], 0, kCloth),
       kCushion, front);
  if (!jawFaces) return;
  const P2 ends[2] = {pocket0, pocket1};
  const RailEnd* profiles[2] = {&e0, &e1};
  // Each jaw face in two flat pieces, from the cushion line to the jaw's middle point and on to
  // the rail top's edge: the jaw's outline bends there.
  for (int k = 0; k < 2; ++k) {
    const RailEnd& r = *profiles[k];
    for (int i = 0; i < 2; ++i)
      Quad(s, leaf, pt(r.u[i], ws[i], t.SlopeY(ws[i])), pt(r.u[i + 1], ws[i + 1], t.SlopeY(ws[i + 1])),
           pt(r.u[i + 1], ws[i + 1], kCloth), pt(r.u[i], ws[i], kCloth), kCushion, At(ends[k].x, 0.0, ends[k].z));
  }
}

std::vector<int> BuildSections(Table& t) {
  const double hw = t.hw, hl = t.hl;
  const bool jaws = !t.carom;
  std::vector<int> leaves(6);
  for (int& l : leaves) l = t.s->AddLeaf(0);
  const RailEnd sideMid{{t.P, t.P - t.O, t.S}};
  const RailEnd sideCorner{{hl - t.K, hl - t.K + t.J, hl - t.C}};
  const RailEnd endStart{{-(hw - t.K), -(hw - t.K + t.J), -(hw - t.C)}};
  const RailEnd endEnd{{hw - t.K, hw - t.K + t.J, hw - t.C}};
  const RailEnd caromMid{{0, 0, 0}}, caromSideEnd{{hl, hl, hl}};
  const RailEnd caromEndStart{{-hw, -hw, -hw}}, caromEndEnd{{hw, hw, hw}};
  const P2 cornerC{hw + t.cornerCentre, hl + t.cornerCentre}, sideC{hw + t.sideCentre, 0};
  // Section numbers by rail; the snooker table swaps the first two.
  const int endNeg = t.snooker ? 1 : 0, sideNegNeg = t.snooker ? 0 : 1;
  auto side = [&](int leaf, int sx, int sz) {
    auto place = [=](double u, double w) { return P2{sx * (hw + w), sz * u}; };
    RailSection(t, leaf, jaws ? sideMid : caromMid, jaws ? sideCorner : caromSideEnd, place, M(sideC, sx, 1),
                M(cornerC, sx, sz), jaws);
  };
  auto end = [&](int leaf, int sz) {
    auto place = [=](double u, double w) { return P2{u, sz * (hl + w)}; };
    RailSection(t, leaf, jaws ? endStart : caromEndStart, jaws ? endEnd : caromEndEnd, place, M(cornerC, -1, sz),
                M(cornerC, 1, sz), jaws);
  };
  end(leaves[size_t(endNeg)], -1);
  side(leaves[size_t(sideNegNeg)], -1, -1);
  side(leaves[2], 1, -1);
  side(leaves[3], -1, 1);
  end(leaves[4], 1);
  side(leaves[5], 1, 1);
  return leaves;
}

// Carom corners: the cushion square where two rails meet, in four triangles on the two slopes.
std::vector<int> BuildCaromCorners(Table& t) {
  std::vector<int> leaves;
  const int signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
  for (const auto& sg : signs) {
    const int sx = sg[0], sz = sg[1];
    const int leaf = t.s->AddLeaf(0);
    auto p = [&](double wx, double wz) {
      const double w = std::max(wx, wz);
      return At(sx * (t.hw + wx), t.SlopeY(w), sz * (t.hl + wz));
    };
    const V3 in = At(0, -12.0, 0);
    const double r = t.rw, h = t.rw / 2;
    t.s->AddPolygon(leaf, {p(0, 0), p(r, 0), p(r, h)}, kCushion, in);
    t.s->AddPolygon(leaf, {p(0, 0), p(r, h), p(r, r)}, kCushion, in);
    t.s->AddPolygon(leaf, {p(0, 0), p(r, r), p(h, r)}, kCushion, in);
    t.s->AddPolygon(leaf, {p(0, 0), p(h, r), p(0, r)}, kCushion, in);
    leaves.push_back(leaf);
  }
  return leaves;
}

// Section number of a rail side, as BuildSections numbers them (sx, sz the signs of the side;
// sx 0 for the end rails).
int SectionOfSide(const Table& t, int sx, int sz) {
  if (sx == 0) return sz < 0 ? (t.snooker ? 1 : 0) : 4;
  if (sx < 0) return sz < 0 ? (t.snooker ? 0 : 1) : 3;
  return sz < 0 ? 2 : 5;
}

// The wood of each rail section: its flat rail top, drawn right after the section's cushion (so
// that a ball behind the near rail is hidden by the rail's wood). The fans round the pocket
// notches go into leaves of their own, two halves per pocket (the corner fans split on the
// diagonal, the side fans at z = 0), which the section pass orders against the balls. The
// aprons with their trim lines, each a leaf, are drawn after everything on the table (the
// near apron hides what lies behind it). The carom corner squares stay on the table top, in
// the returned leaf (-1 on the pocket tables).
int BuildWood(Table& t, uint32_t wood, uint32_t trim, std::vector<int>& sectionWood, std::vector<int>& notchWood,
              std::vector<int>& aprons) {
  GenScene& s = *t.s;
  const int leaf = t.carom ? s.AddLeaf(0) : -1;
  sectionWood.assign(6, 0);
  for (int& l : sectionWood) l = s.AddLeaf(kLeafSectionWood);
  notchWood.clear();
  auto notchLeaf = [&]() {
    notchWood.push_back(s.AddLeaf(kLeafNotchWood));
    return notchWood.back();
  };
  const double y = kRailTop, hw = t.hw, hl = t.hl, rw = t.rw, Xo = t.Xo, Zo = t.Zo;
  const V3 up = At(0, -50, 0);
  auto topIn = [&](int target, const std::vector<P2>& pts) {
    std::vector<V3> v;
    for (const P2& p : pts) v.push_back(At(p.x, y, p.z));
    s.AddPolygon(target, v, wood, up);
  };
  auto top = [&](const std::vector<P2>& pts) { topIn(leaf, pts); };
  auto sideTop = [&](int sx, int sz, const std::vector<P2>& pts) { topIn(sectionWood[size_t(SectionOfSide(t, sx, sz))], pts); };
  auto endTop = [&](int sz, const std::vector<P2>& pts) { topIn(sectionWood[size_t(SectionOfSide(t, 0, sz))], pts); };
  for (int sx : {1, -1}) {
    for (int sz : {1, -1}) {
      if (t.carom) {
        sideTop(sx, sz, {M({hw + rw, 0}, sx, sz), M({Xo, 0}, sx, sz), M({Xo, hl + rw}, sx, sz), M({hw + rw, hl + rw}, sx, sz)});
        top({M({hw + rw, hl + rw}, sx, sz), M({Xo, hl + rw}, sx, sz), M({Xo, Zo}, sx, sz), M({hw + rw, Zo}, sx, sz)});
        endTop(sz, {M({0, hl + rw}, sx, sz), M({hw + rw, hl + rw}, sx, sz), M({hw + rw, Zo}, sx, sz), M({0, Zo}, sx, sz)});
        continue;
      }
      // Side piece between the side and the corner notch.
      sideTop(sx, sz, {M({hw + rw, t.S}, sx, sz), M({Xo, t.S}, sx, sz), M({Xo, hl}, sx, sz),
                       M({hw + rw + t.C, hl}, sx, sz), M({hw + rw, hl - t.C}, sx, sz)});
      // Corner fan round the notch arc, the side rail's half and the end rail's half.
      int c0, c1;
      const std::vector<P2> o = CornerOutline(t, &c0, &c1);
      const P2 F = M({Xo, Zo}, sx, sz);
      const int cMid = (c0 + c1) / 2;
      const int sideHalf = notchLeaf(), endHalf = notchLeaf();
      topIn(sideHalf, {F, M({Xo, hl}, sx, sz), M(o[size_t(c0)], sx, sz)});
      for (int i = c0; i < c1; ++i)
        topIn(i < cMid ? sideHalf : endHalf, {F, M(o[size_t(i)], sx, sz), M(o[size_t(i + 1)], sx, sz)});
      topIn(endHalf, {F, M(o[size_t(c1)], sx, sz), M({hw, Zo}, sx, sz)});
      // Half of the end piece.
      endTop(sz, {M({0, hl + rw}, sx, sz), M({hw - t.C, hl + rw}, sx, sz), M({hw, hl + rw + t.C}, sx, sz),
                  M({hw, Zo}, sx, sz), M({0, Zo}, sx, sz)});
    }
    if (t.carom) continue;
    // Side notch fan, its halves at z > 0 and z < 0.
    int s0, s1;
    const std::vector<P2> o = SideOutline(t, &s0, &s1);
    const P2 F = M({Xo, 0}, sx, 1);
    const int sMid = (s0 + s1) / 2;
    const int plusHalf = notchLeaf(), minusHalf = notchLeaf();
    topIn(plusHalf, {F, M({Xo, t.S}, sx, 1), M(o[size_t(s0)], sx, 1)});
    for (int i = s0; i < s1; ++i)
      topIn(i < sMid ? plusHalf : minusHalf, {F, M(o[size_t(i)], sx, 1), M(o[size_t(i + 1)], sx, 1)});
    topIn(minusHalf, {F, M(o[size_t(s1)], sx, 1), M({Xo, -t.S}, sx, 1)});
  }
  // Aprons, each a leaf of its own: the end aprons whole, the side aprons in halves at z = 0.
  const double b = t.apronBottom, mid = kRailTop + 0.8;
  aprons.clear();
  auto apron = [&](P2 a, P2 d) {
    const int target = s.AddLeaf(kLeafApron);
    aprons.push_back(target);
    const V3 out = At((a.x + d.x) / 2 * 8, 0, (a.z + d.z) / 2 * 8);
    Wall(s, target, a, d, kRailTop, mid, trim, out);
    Wall(s, target, a, d, mid, b, wood, out);
  };
  for (int sz : {1, -1}) {
    apron({Xo, sz * Zo}, {-Xo, sz * Zo});
    for (int sx : {1, -1}) apron({sx * Xo, 0}, {sx * Xo, sz * Zo});
  }
  return leaf;
}

int BuildLeg(Table& t, double cx, double cz, uint32_t wood) {
  GenScene& s = *t.s;
  const int leaf = s.AddLeaf(0);
  const double h = 1.6;
  const P2 c[4] = {{cx + h, cz + h}, {cx - h, cz + h}, {cx - h, cz - h}, {cx + h, cz - h}};
  for (int i = 0; i < 4; ++i) {
    const P2 a = c[i], d = c[(i + 1) % 4];
    const V3 out = At(cx + ((a.x + d.x) / 2 - cx) * 10, 0, cz + ((a.z + d.z) / 2 - cz) * 10);
    Wall(s, leaf, a, d, t.apronBottom, t.floorY, wood, out);
  }
  return leaf;
}

// Room: floor with a rug, panelled walls, ceiling with lights, and pictures, a door, windows,
// a cue rack and a scoreboard on the walls.
void BuildRoom(GenScene& s, const RoomStyle& st, double floorY) {
  const int leaf = s.AddLeaf(0);
  const double X = st.halfX, Z = st.halfZ, top = -115.0, y = floorY;
  const V3 centre = At(0, (top + y) / 2, 0);
  std::vector<float> uv;
  auto tiled = [&](const std::vector<V3>& pts, int axisU, int axisV, double texelsPerUnit) {
    uv.clear();
    for (const V3& p : pts) {
      const double c[3] = {p.x, p.y, p.z};
      uv.push_back(float(c[axisU] * texelsPerUnit));
      uv.push_back(float(c[axisV] * texelsPerUnit));
    }
    return &uv;
  };
  const std::vector<V3> floor = {At(X, y, Z), At(-X, y, Z), At(-X, y, -Z), At(X, y, -Z)};
  s.AddPolygon(leaf, floor, st.floorColour, centre, tiled(floor, 0, 2, 6.0), TEX_FLOOR, 0);
  const std::vector<V3> ceiling = {At(X, top, Z), At(-X, top, Z), At(-X, top, -Z), At(X, top, -Z)};
  s.AddPolygon(leaf, ceiling, st.ceiling, centre);
  // Walls: wainscot, chair rail, upper wall, each across the whole wall.
  const double wainscotTop = y - 34.0, railTop = wainscotTop - 2.0;
  struct WallSide {
    P2 a, b;
  } walls[4] = {{{X, Z}, {-X, Z}}, {{-X, Z}, {-X, -Z}}, {{-X, -Z}, {X, -Z}}, {{X, -Z}, {X, Z}}};
  for (const WallSide& w : walls) {
    const std::vector<V3> lower = {At(w.a.x, y, w.a.z), At(w.b.x, y, w.b.z), At(w.b.x, wainscotTop, w.b.z),
                                   At(w.a.x, wainscotTop, w.a.z)};
    const int uAxis = std::fabs(w.a.x - w.b.x) > 1 ? 0 : 2;
    s.AddPolygon(leaf, lower, st.wainscot, centre, tiled(lower, uAxis, 1, 4.0), TEX_PANEL, 0);
    Wall(s, leaf, w.a, w.b, wainscotTop, railTop, st.chairRail, centre);
    const std::vector<V3> upper = {At(w.a.x, railTop, w.a.z), At(w.b.x, railTop, w.b.z), At(w.b.x, top, w.b.z),
                                   At(w.a.x, top, w.a.z)};
    s.AddPolygon(leaf, upper, st.wallUpper, centre, tiled(upper, uAxis, 1, 3.0), TEX_WALLPAPER, 0);
  }
  // Things on the walls, a little in front of them.
  auto onWall = [&](int wall, double u0, double u1, double yTop, double yBottom, double lift, uint32_t rgb,
                    int slot = -1, int variant = 0) {
    const WallSide& w = walls[wall];
    const double len = std::hypot(w.b.x - w.a.x, w.b.z - w.a.z);
    const double dx = (w.b.x - w.a.x) / len, dz = (w.b.z - w.a.z) / len;
    // Inward normal of the wall.
    const double nx = -dz, nz = dx;
    const double sxn = (nx * -w.a.x + nz * -w.a.z) > 0 ? 1 : -1;
    auto p = [&](double u, double yy) {
      const double m = len / 2 + u;
      return At(w.a.x + dx * m + sxn * nx * lift, yy, w.a.z + dz * m + sxn * nz * lift);
    };
    const std::vector<V3> q = {p(u0, yTop), p(u1, yTop), p(u1, yBottom), p(u0, yBottom)};
    if (slot < 0) {
      s.AddPolygon(leaf, q, rgb, centre);
    } else {
      const std::vector<float> tuv = {0, 0, 63, 0, 63, 63, 0, 63};
      s.AddPolygon(leaf, q, rgb, centre, &tuv, slot, variant);
    }
  };
  // Skirting.
  for (int wall = 0; wall < 4; ++wall) {
    const double half = (wall % 2 ? Z : X) - 1.0;
    onWall(wall, -half, half, y - 3, y, 0.2, st.chairRail);
  }
  const double pic = y - 62.0;
  // Pictures with frames.
  for (int wall : {0, 2}) {
    for (int k = -1; k <= 1; k += 2) {
      const double u = k * 40.0;
      onWall(wall, u - 13, u + 13, pic - 20, pic + 2, 0.3, st.trim);
      onWall(wall, u - 11, u + 11, pic - 18, pic, 0.6, Rgb(120, 130, 150), TEX_PICTURE, (wall + k + 2) % 3);
    }
  }
  // A door.
  onWall(1, 30, 58, y - 80, y, 0.3, st.chairRail);
  onWall(1, 32, 56, y - 77, y, 0.6, st.wainscot, TEX_PANEL, 0);
  onWall(1, 51, 53, y - 40, y - 37, 0.9, Rgb(220, 200, 120));
  // Windows with the night outside.
  for (double u : {-55.0, -20.0}) {
    onWall(1, u - 12, u + 12, y - 95, y - 50, 0.3, Rgb(230, 225, 210));
    onWall(1, u - 10, u + 10, y - 93, y - 52, 0.6, Rgb(20, 30, 60), TEX_PICTURE, 3);
  }
  // A cue rack: a board with cues standing in it.
  onWall(3, -20, 20, y - 70, y - 8, 0.3, st.chairRail);
  for (int i = 0; i < 8; ++i) {
    const double u = -16.0 + i * 4.6;
    onWall(3, u - 0.35, u + 0.35, y - 66, y - 10, 0.6, i % 2 ? Rgb(200, 160, 100) : Rgb(120, 70, 40));
  }
  // A scoreboard with beads.
  onWall(3, 40, 80, y - 86, y - 74, 0.3, st.wainscot);
  for (int row = 0; row < 2; ++row) {
    onWall(3, 42, 78, y - 84 + row * 6, y - 83.5 + row * 6, 0.6, Rgb(200, 200, 200));
    for (int i = 0; i < 9; ++i) {
      const double u = 44 + i * 3.7 + (row ? 1.5 : 0);
      onWall(3, u - 1, u + 1, y - 85 + row * 6, y - 82.5 + row * 6, 0.9, i % 3 ? Rgb(230, 220, 200) : Rgb(30, 30, 30));
    }
  }
  // Rug under the table and ceiling lights.
  const double rx = 50, rz = 78;
  s.AddPolygon(leaf, {At(rx, y - 0.05, rz), At(-rx, y - 0.05, rz), At(-rx, y - 0.05, -rz), At(rx, y - 0.05, -rz)},
               st.rugOuter, centre);
  s.AddPolygon(leaf,
               {At(rx - 5, y - 0.1, rz - 5), At(-rx + 5, y - 0.1, rz - 5), At(-rx + 5, y - 0.1, -rz + 5),
                At(rx - 5, y - 0.1, -rz + 5)},
               st.rugInner, centre);
  for (double z : {-30.0, 30.0}) {
    s.AddPolygon(leaf,
                 {At(14, top + 0.2, z + 8), At(-14, top + 0.2, z + 8), At(-14, top + 0.2, z - 8),
                  At(14, top + 0.2, z - 8)},
                 Rgb(250, 245, 220), centre);
  }
}

bool BuildScene(const RoomStyle& st, const std::string& folder) {
  SelectTableKind(st.tableKind);
  SetTableSizeFactors();
  const TableDims& g = tableState.tableGeometry;
  GenScene s;
  s.tableKind = st.tableKind;
  s.lightingSet = st.lightingSet;
  Table t{};
  t.s = &s;
  t.hw = g.tableHalfWidth;
  t.hl = g.tableHalfLength;
  t.rw = g.railWidth;
  t.C = g.cornerJawBackBase;
  t.K = g.cornerPocketBase;
  t.S = g.sideJawBackBase;
  t.P = g.sidePocketBase;
  t.J = g.sceneCornerJawOffset;
  t.O = g.sceneSideJawOffset;
  t.snooker = st.tableKind == TABLE_SNOOKER;
  t.carom = st.tableKind == TABLE_BILLIARDS;
  t.nose = t.snooker ? -(g.railTopHeight - g.snookerNoseDepth) : -g.cushionNoseHeight;
  t.Xo = t.hw + t.rw + kWoodWidth;
  t.Zo = t.hl + t.rw + kWoodWidth;
  t.apronBottom = st.tableKind == TABLE_BAR_POOL ? 10.0 : (t.carom ? 9.0 : 6.0);
  t.floorY = g.floorDepth;
  t.cornerCentre = g.cornerPocketCentreOffset;
  t.sideCentre = g.sidePocketCentreOffset;

  BuildRoom(s, st, t.floorY);
  const int roomLeaf = 1;
  std::vector<int> legs;
  const double lx = t.Xo - 3.0, lz = t.Zo - 3.0;
  for (int sx : {1, -1})
    for (int sz : {1, -1}) legs.push_back(BuildLeg(t, sx * lx, sz * lz, st.wood));
  const int cloth = s.AddLeaf(1);
  {
    const double X = t.hw + t.rw, Z = t.hl + t.rw;
    s.AddPolygon(cloth, {At(X, kCloth, Z), At(-X, kCloth, Z), At(-X, kCloth, -Z), At(X, kCloth, -Z)}, kCushion,
                 At(0, -10, 0));
  }
  std::vector<int> pockets;
  if (!t.carom) {
    int a0, a1;
    const std::vector<P2> corner = CornerOutline(t, &a0, &a1);
    const P2 cc{t.hw + t.cornerCentre, t.hl + t.cornerCentre};
    for (int sz : {-1, 1})
      for (int sx : {-1, 1}) {
        PocketLeaf(t, corner, a0, a1, sx, sz, cc, true);
        pockets.push_back(int(s.leaves.size()));
      }
    int b0, b1;
    const std::vector<P2> side = SideOutline(t, &b0, &b1);
    const P2 sc{t.hw + t.sideCentre, 0};
    for (int sx : {-1, 1}) {
      PocketLeaf(t, side, b0, b1, sx, 1, sc, false);
      pockets.push_back(int(s.leaves.size()));
    }
  }
  std::vector<int> sectionWood, notchWood, aprons;
  const int wood = BuildWood(t, st.wood, st.trim, sectionWood, notchWood, aprons);
  std::vector<int> cue = BuildSections(t);
  if (t.carom) {
    std::vector<int> corners = BuildCaromCorners(t);
    cue.insert(cue.end(), corners.begin(), corners.end());
  }
  cue.insert(cue.end(), sectionWood.begin(), sectionWood.end());
  cue.insert(cue.end(), notchWood.begin(), notchWood.end());
  cue.insert(cue.end(), aprons.begin(), aprons.end());

  // Nodes. A chain visits its leaves in list order (second child before first).
  auto chain = [&](int kind, const std::vector<int>& list, int tail) {
    // tail: a child reference visited after the list, or 0 for none.
    int next = tail;
    size_t count = list.size();
    if (tail == 0) {
      next = -list[count - 1];
      --count;
    }
    for (size_t i = count; i-- > 0;) next = s.AddNode(i == 0 ? kind : 0, 1, kAlways, next, -list[i]);
    return next;
  };
  // Root placeholder first: node 0 must be the root.
  s.AddNode(0, 1, kAlways, 0, -roomLeaf);
  const int cueNode = chain(kNodeCuePieces, cue, 0);
  std::vector<int> rest = pockets;
  if (wood >= 0) rest.push_back(wood);
  const int restNode = chain(0, rest, 0);
  const int topNode = s.AddNode(kNodeTableTop, 1, kAlways, restNode, -cloth);
  const int table = s.AddNode(kNodeTable, 1, kCloth, topNode, cueNode);
  // Legs: x split, then z splits at 0; the first child is the side of greater coordinate.
  const int legsPlusX = s.AddNode(0, 2, 0.0, -legs[0], -legs[1]);
  const int legsMinusX = s.AddNode(0, 2, 0.0, -legs[2], -legs[3]);
  const int legNode = s.AddNode(0, 0, 0.0, legsPlusX, legsMinusX);
  const int a = s.AddNode(0, 1, kAlways, table, legNode);
  s.nodes[0].first = a;
  const std::string path = folder + "/" + st.name + "_16.scn";
  if (!s.Write(path)) {
    std::fprintf(stderr, "scenegen: cannot write %s\n", path.c_str());
    return false;
  }
  const std::string path8 = folder + "/" + st.name + "_8.scn";
  if (!s.WritePaletted(path8, kCushion, kPocketMarker)) {
    std::fprintf(stderr, "scenegen: cannot write %s\n", path8.c_str());
    return false;
  }
  return WriteSceneTextures(folder + "/" + st.name + "_16.tex", st.name) &&
         WriteBallTextures(folder + "/" + st.name + "_16.dig");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scenegen <scene folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const RoomStyle& st : kRooms)
    if (!BuildScene(st, folder)) return 1;
  if (!WriteCueTexture(folder + "/cuestick.raw")) return 1;
  return 0;
}
