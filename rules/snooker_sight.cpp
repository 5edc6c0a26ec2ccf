// Whether a snooker player is snookered: every ball on hidden by the colours, seen from the cue
// ball or, with ball in hand, from anywhere in the D. All work is in the table plane (x, z) in
// ball radii; two balls touch at a centre distance of 2.
#include <initializer_list>

#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/rules_local.h"
#include "core/core_state.h"

// Decides by plane geometry whether a ball on can be reached on both of its sides.
// ClassifySightBalls fills this array with 0 for a ball not involved, 1 for an obstacle and 2 for
// a ball on; the sight tests read it, so it has to be refreshed when the table or the stage
// changes. From a fixed cue ball each ball on is tested directly, while with ball in hand
// VisibleFromD tries selected points of the D. A point with a clear sight is kept in lastSeen for
// FindCueSpotInD.
uint8_t sightClass[BALL_SLOTS];

namespace {

constexpr int FIRST_COLOUR = 1;
constexpr int LAST_COLOUR = 6;
constexpr double TOUCH = 2.0;
constexpr double TOUCH_SQ = 4.0;
constexpr double MIN_LENGTH = 1e-30;
constexpr double OVERLAP_SLACK = 1e-9;
constexpr int CANDIDATE_CAP = 4;

struct Vec2 {
  double x, z;
};

Vec2 Sub(Vec2 a, Vec2 b) { return {a.x - b.x, a.z - b.z}; }
Vec2 Add(Vec2 a, Vec2 b) { return {a.x + b.x, a.z + b.z}; }
Vec2 Scale(Vec2 a, double k) { return {a.x * k, a.z * k}; }
double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.z * b.z; }
Vec2 Left(Vec2 a) { return {-a.z, a.x}; }

// A vector too short to have a direction gives (0, 1) instead of a division by almost zero.
Vec2 Unit(Vec2 v) {
  const double len = SafeSqrt(v.x * v.x + v.z * v.z);
  if (len < MIN_LENGTH) return {0.0, 1.0};
  return {v.x / len, v.z / len};
}

int Slots() { return simState.ballCount < BALL_SLOTS ? simState.ballCount : BALL_SLOTS; }
bool OnTable(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }
Vec2 Pos(int b) { return {simState.balls[b].pos[0], simState.balls[b].pos[2]}; }
bool IsObstacle(int b) { return b >= FIRST_COLOUR && b <= LAST_COLOUR && sightClass[b] == 1; }

// The two paths from P on which the cue ball just grazes B, and the sight length.
struct Sight {
  Vec2 p;
  Vec2 edge[2];
  double length;
};

// L is the length of the tangent from P to the circle of radius 2 around B, on which the cue
// ball's centre lies at contact. For d = (2.5, 0) it is 1.5 and the edges are (0.6, 0.8) and (0.6,
// -0.8), each passing B at a distance of exactly 2.
Sight SightTo(Vec2 p, Vec2 b) {
  const Vec2 d = Sub(b, p);
  const double L = SafeSqrt(Dot(d, d) - TOUCH_SQ);
  Sight s;
  s.p = p;
  s.length = L;
  s.edge[0] = Unit({d.x * L / 2 - d.z, d.z * L / 2 + d.x});
  s.edge[1] = Unit({d.x * L / 2 + d.z, d.z * L / 2 - d.x});
  return s;
}

// One blocked edge is enough, so a ball that can be reached on one side only counts as hidden.
bool BlocksSight(int obstacle, const Sight& s) {
  const Vec2 v = Sub(Pos(obstacle), s.p);
  const double vv = Dot(v, v);
  for (const Vec2& e : s.edge) {
    const double g = Dot(v, e);
    if (g < 0) continue;
    const double q = vv - g * g;
    // The cue ball meets the obstacle at g - sqrt(4 - q) along the path, which matters only if
    // that comes before the grazing point. With q = 0 and a length of 10, an obstacle at 11 is met
    // at 9 and blocks, while one at 13 is met at 11 and does not.
    if (q < TOUCH_SQ && g < SafeSqrt(TOUCH_SQ - q) + s.length) return true;
  }
  return false;
}

// Up to two balls left out of a test.
struct Skip {
  int a = -1, b = -1;
  bool Has(int i) const { return i == a || i == b; }
};

// Reds hide nothing here, since the loop covers only slots 1 to 6.
bool Hidden(int ballOn, Vec2 from, Skip skipObstacles) {
  const Sight s = SightTo(from, Pos(ballOn));
  for (int o = FIRST_COLOUR; o <= LAST_COLOUR && o < Slots(); ++o) {
    if (o == ballOn || skipObstacles.Has(o) || !IsObstacle(o)) continue;
    if (BlocksSight(o, s)) return true;
  }
  return false;
}

bool AllBallsOnHiddenFromCueBall() {
  bool any = false;
  for (int b = 1; b < Slots(); ++b) {
    if (sightClass[b] != 2) continue;
    any = true;
    if (!Hidden(b, Pos(0), {})) return false;
  }
  // With no ball on at all the answer is false, so the player is not snookered.
  return any;
}

// ---- the D ----

struct DArea {
  double b;  // z of the baulk line
  double r;
};

// Dividing inches by the ball radius gives ball radii, with z = 0 at mid-table. Scale 1 and a
// radius of 1.03125 give a D radius of about 11.15.
DArea TheD() {
  const int kind = tableState.geometryTableKind >= 1 && tableState.geometryTableKind <= 4 ? tableState.geometryTableKind : tableState.tableKind;
  const double radius = tableState.tableGeometry.ballRadiusInches > 0 ? tableState.tableGeometry.ballRadiusInches : 1.03125;
  const double s = kind >= 1 && kind <= 4 && tableState.tableScale[kind] > 0 ? tableState.tableScale[kind] : 1.0;
  return {29.0 * s / radius - tableState.tableGeometry.tableHalfLength, 11.5 * s / radius};
}

struct Line {
  Vec2 p, dir;
};

// The two shadow lines of an obstacle relative to the ball on.
void ShadowLines(int obstacle, int ballOn, Line* out) {
  const Vec2 o = Pos(obstacle), b = Pos(ballOn);
  const Vec2 bo = Sub(o, b);
  const double dist = SafeSqrt(Dot(bo, bo));
  // At 4 or more apart the two contact circles do not overlap, and their crossing tangents meet
  // halfway between the balls. Closer together the circles intersect, and the lines start at those
  // two points: touching balls, 2 apart, give h = 1 and w of about 1.73.
  if (dist >= 2 * TOUCH) {
    const Vec2 m = Scale(Add(b, o), 0.5);
    const Sight s = SightTo(m, o);
    out[0] = {m, s.edge[0]};
    out[1] = {m, s.edge[1]};
    return;
  }
  const double h = dist / 2;
  const double w = SafeSqrt(TOUCH_SQ - h * h);
  const Vec2 u = Unit(bo);
  const Vec2 ul = Left(u);
  const Vec2 p0 = Add(b, Add(Scale(u, h), Scale(ul, w)));
  const Vec2 p1 = Add(b, Sub(Scale(u, h), Scale(ul, w)));
  // Each runs perpendicular to its point's offset from B, away from B past the obstacle.
  out[0] = {p0, Unit(Sub(Scale(u, w), Scale(ul, h)))};
  out[1] = {p1, Unit(Add(Scale(u, w), Scale(ul, h)))};
}

// Viewpoints of one candidate set, tested once the list fills and at the end of the set; the
// list never holds more than CANDIDATE_CAP points.
struct Search {
  int ballOn;
  DArea d;
  Vec2 list[CANDIDATE_CAP];
  // The obstacle whose shadow line produced a point is left out of the test, as the point lies on
  // its very limit and rounding could make it seem to block.
  Skip blockSkip[CANDIDATE_CAP];
  Skip touchSkip[CANDIDATE_CAP];
  int count = 0;
  bool found = false;
  Vec2 seen{0, 0};

  void Flush() {
    for (int i = 0; i < count && !found; ++i) {
      if (!Hidden(ballOn, list[i], blockSkip[i])) {
        found = true;
        seen = list[i];
      }
    }
    count = 0;
  }

  // Range test first: inside the D and clear of every ball not excluded.
  void Offer(Vec2 p, Skip blocking, Skip touching) {
    if (found || !IsPointInD(p.x, p.z)) return;
    for (int i = 0; i < Slots(); ++i) {
      // The cue ball is the one being placed, and a ball the point was built to touch lies at a
      // distance of 2, so neither may reject the point.
      if (!OnTable(i) || i == 0 || touching.Has(i)) continue;
      const Vec2 v = Sub(p, Pos(i));
      if (Dot(v, v) < TOUCH_SQ - OVERLAP_SLACK) return;
    }
    if (count == CANDIDATE_CAP) Flush();
    if (found) return;
    list[count] = p;
    blockSkip[count] = blocking;
    touchSkip[count] = touching;
    ++count;
  }
};

// Points of line l (t >= 0) on the circle of radius rad around c.
int LineCircle(const Line& l, Vec2 c, double rad, Vec2* out) {
  // Relies on l.dir being a unit vector. From (0, 0) along (1, 0) to a circle of radius 2 around
  // (3, 0), disc is 4 and t is 1 and 5.
  const Vec2 f = Sub(l.p, c);
  const double bq = Dot(f, l.dir);
  const double disc = bq * bq - (Dot(f, f) - rad * rad);
  if (disc < 0) return 0;
  const double root = SafeSqrt(disc);
  int n = 0;
  for (double t : {-bq - root, -bq + root}) {
    if (t >= 0) out[n++] = Add(l.p, Scale(l.dir, t));
  }
  return n;
}

// The two points at distance ra from a and rb from b.
int CircleCircle(Vec2 a, double ra, Vec2 b, double rb, Vec2* out) {
  const Vec2 ab = Sub(b, a);
  const double dist = SafeSqrt(Dot(ab, ab));
  // Coincident centres, circles too far apart and one circle inside the other give no points.
  if (dist < MIN_LENGTH || dist > ra + rb || dist < (ra > rb ? ra - rb : rb - ra)) return 0;
  const double along = (ra * ra - rb * rb + dist * dist) / (2 * dist);
  const double across = SafeSqrt(ra * ra - along * along);
  const Vec2 u = Scale(ab, 1.0 / dist);
  const Vec2 m = Add(a, Scale(u, along));
  out[0] = Add(m, Scale(Left(u), across));
  out[1] = Sub(m, Scale(Left(u), across));
  return 2;
}

void OfferLineOnBoundary(Search& s, const Line& l, Skip blocking) {
  Vec2 pts[2];
  const int n = LineCircle(l, {0.0, s.d.b}, s.d.r, pts);
  for (int i = 0; i < n; ++i) {
    // The circle is centred on the baulk line, and only its half on the low z side belongs to the
    // D.
    if (pts[i].z <= s.d.b) s.Offer(pts[i], blocking, {});
  }
  if (l.dir.z != 0.0) {
    const double t = (s.d.b - l.p.z) / l.dir.z;
    const double x = l.p.x + l.dir.x * t;
    if (t >= 0 && x <= s.d.r && x >= -s.d.r) s.Offer({x, s.d.b}, blocking, {});
  }
}

void OfferTouchOnBoundary(Search& s, int ball) {
  const Vec2 c = Pos(ball);
  const double dz = s.d.b - c.z;
  if (dz * dz <= TOUCH_SQ) {
    const double dx = SafeSqrt(TOUCH_SQ - dz * dz);
    for (double x : {c.x + dx, c.x - dx}) {
      if (x <= s.d.r && x >= -s.d.r) s.Offer({x, s.d.b}, {}, {ball, -1});
    }
  }
  Vec2 pts[2];
  const int n = CircleCircle({0.0, s.d.b}, s.d.r, c, TOUCH, pts);
  for (int i = 0; i < n; ++i) {
    if (pts[i].z <= s.d.b) s.Offer(pts[i], {}, {ball, -1});
  }
}

// An area with a clear sight is bounded by shadow lines, contact circles and the edge of the D, so
// the search tries points where these meet instead of the whole area. Each stage returns as soon
// as one point sees the ball.
bool VisibleFromD(int ballOn, Vec2* seen) {
  Search s;
  s.ballOn = ballOn;
  s.d = TheD();
  Line shadow[BALL_SLOTS][2];
  int obstacles[LAST_COLOUR];
  int nObstacles = 0;
  for (int o = FIRST_COLOUR; o <= LAST_COLOUR && o < Slots(); ++o) {
    if (o == ballOn || !IsObstacle(o) || !OnTable(o)) continue;
    obstacles[nObstacles++] = o;
    ShadowLines(o, ballOn, shadow[o]);
  }
  auto done = [&]() {
    // Offers may still be waiting in the list, so found is not final until they have been flushed.
    s.Flush();
    if (s.found) *seen = s.seen;
    return s.found;
  };

  s.Offer({s.d.r / 2, s.d.b}, {}, {});
  if (done()) return true;

  for (int i = 0; i < nObstacles; ++i) {
    const int o = obstacles[i];
    for (const Line& l : shadow[o]) OfferLineOnBoundary(s, l, {o, -1});
    if (done()) return true;
  }

  for (int i = 1; i < Slots(); ++i) {
    if (!OnTable(i)) continue;
    OfferTouchOnBoundary(s, i);
    if (done()) return true;
  }

  for (int i = 0; i < nObstacles; ++i) {
    for (int j = 0; j < nObstacles; ++j) {
      if (i == j) continue;
      const int oa = obstacles[i], ob = obstacles[j];
      for (const Line& la : shadow[oa]) {
        for (const Line& lb : shadow[ob]) {
          const double den = la.dir.x * lb.dir.z - la.dir.z * lb.dir.x;
          // Parallel lines have no single crossing. Below, t and u are the distances along the two
          // lines, and both must be non-negative because a shadow runs one way only.
          if (den == 0.0) continue;
          const Vec2 w = Sub(lb.p, la.p);
          const double t = (w.x * lb.dir.z - w.z * lb.dir.x) / den;
          const double u = (w.x * la.dir.z - w.z * la.dir.x) / den;
          if (t >= 0 && u >= 0) s.Offer(Add(la.p, Scale(la.dir, t)), {oa, ob}, {});
        }
      }
      if (done()) return true;
    }
  }

  for (int i = 0; i < nObstacles; ++i) {
    const int o = obstacles[i];
    for (int x = 1; x < Slots(); ++x) {
      if (!OnTable(x)) continue;
      for (const Line& l : shadow[o]) {
        Vec2 pts[2];
        const int n = LineCircle(l, Pos(x), TOUCH, pts);
        for (int k = 0; k < n; ++k) s.Offer(pts[k], {o, -1}, {x, -1});
      }
      if (done()) return true;
    }
  }

  for (int a = 1; a < Slots(); ++a) {
    if (!OnTable(a)) continue;
    for (int c = a + 1; c < Slots(); ++c) {
      if (!OnTable(c)) continue;
      const Vec2 ac = Sub(Pos(c), Pos(a));
      // No position touches both balls when their centres are more than 4 apart.
      if (Dot(ac, ac) > 4 * TOUCH_SQ) continue;
      Vec2 pts[2];
      const int n = CircleCircle(Pos(a), TOUCH, Pos(c), TOUCH, pts);
      for (int k = 0; k < n; ++k) s.Offer(pts[k], {}, {a, c});
      if (done()) return true;
    }
  }
  return false;
}

Vec2 lastSeen{0, 0};

bool SnookeredFromD() {
  bool any = false;
  for (int b = 1; b < Slots(); ++b) {
    if (sightClass[b] != 2) continue;
    any = true;
    Vec2 seen;
    if (VisibleFromD(b, &seen)) {
      lastSeen = seen;
      return false;
    }
  }
  return any;
}

}  // namespace

// Tests the geometry alone, without sightClass, so the obstacle may be any slot; an index out of
// range gives 0.
int BlocksSight(int obstacle, double px, double pz, int ballOn) {
  if (obstacle < 0 || obstacle >= BALL_SLOTS || ballOn < 0 || ballOn >= BALL_SLOTS) return 0;
  return BlocksSight(obstacle, SightTo({px, pz}, Pos(ballOn))) ? 1 : 0;
}

void ClassifySightBalls() {
  sightClass[0] = 0;
  const bool colours = (matchState.shotFlags & SHOT_COLOURS_STAGE) != 0;
  int lowest = 0;
  for (int b = 1; b < Slots() && lowest == 0; ++b) {
    if (OnTable(b)) lowest = b;
  }
  for (int b = 1; b < BALL_SLOTS; ++b) {
    if (b >= Slots() || !OnTable(b)) {
      sightClass[b] = 0;
    } else if (colours) {
      // With slots 3, 5 and 6 left in the colours stage, 3 becomes the ball on and the other two
      // become obstacles.
      sightClass[b] = b == lowest ? 2 : 1;
    } else {
      sightClass[b] = b <= LAST_COLOUR ? 1 : 2;
    }
  }
}

bool IsSnookered() {
  ClassifySightBalls();
  if (matchState.shotFlags & SHOT_BALL_IN_HAND) return SnookeredFromD();
  return AllBallsOnHiddenFromCueBall();
}

// True only if this ball by itself blocks the sight of every other ball on. If a colour nearer to
// the cue ball does the same, that one is held responsible and the answer is false.
bool IsFreeBallSnookering(int ball) {
  if (ball < FIRST_COLOUR || ball > LAST_COLOUR || ball >= Slots() || !OnTable(ball)) return false;
  ClassifySightBalls();
  const Vec2 cue = Pos(0);
  auto blocksAll = [&](int o) {
    bool any = false;
    for (int b = 1; b < Slots(); ++b) {
      if (sightClass[b] != 2 || b == o) continue;
      any = true;
      if (!BlocksSight(o, SightTo(cue, Pos(b)))) return false;
    }
    return any;
  };
  if (!blocksAll(ball)) return false;
  const Vec2 f = Sub(Pos(ball), cue);
  const double fDist = Dot(f, f);
  for (int o = FIRST_COLOUR; o <= LAST_COLOUR && o < Slots(); ++o) {
    if (o == ball || !OnTable(o)) continue;
    const Vec2 v = Sub(Pos(o), cue);
    if (Dot(v, v) < fDist && blocksAll(o)) return false;
  }
  return true;
}

// Returns 1 and leaves spot untouched when the player is snookered from the whole D, otherwise 0
// with x and z in spot. Without ball in hand it reports the cue ball's present place. A null spot
// asks for the answer alone.
int FindCueSpotInD(double* spot) {
  if (!(matchState.shotFlags & SHOT_BALL_IN_HAND)) {
    if (spot) {
      spot[0] = simState.balls[0].pos[0];
      spot[1] = simState.balls[0].pos[2];
    }
    return 0;
  }
  ClassifySightBalls();
  if (SnookeredFromD()) return 1;
  if (spot) {
    spot[0] = lastSeen.x;
    spot[1] = lastSeen.z;
  }
  return 0;
}
