// Ball-ball collisions on the cloth and in the air, and contact groups of a lead ball.
#include "core/ball_collision.h"

#include <cmath>
#include <cstring>

#include "core/events.h"
#include "core/playback.h"
#include "core/table_response.h"
#include "core/vec_math.h"
#include "core/core_state.h"

namespace {
// Changes the motion of balls that touch, by exchanging speed along the line of centres and adding
// friction that also alters spin. BallContactEvents handles contacts on the cloth: it thins out
// the near pairs, then sends a single pair to ResolveBallPair or several to ResolveContactGroup,
// and both restart the motion segments at the current clock. AirborneBallCollision keeps vertical
// speed and repeats its exchange until the balls part. Balls have radius 1 and equal mass, y grows
// downwards, and eventCount counts two for each pair.
constexpr double MIN_PUSH = 0.2;          // touching balls part at least at this normal speed
constexpr double THIN_SHARE = 0.0625;     // slow or glancing contacts are remembered
constexpr double GROUP_MIN_IMPULSE = 0.0625;
constexpr double GROUP_SPEED_KEEP = 0.875;
constexpr double NEAR_GAP_SQ = 0.0625;    // d^2 - 4 of nearly touching balls
constexpr double SPIN_LEVER = 2.5;        // 5/2 of a solid sphere
constexpr double ON_CLOTH = 1e-7;
constexpr int AIR_CONTACT_PASSES = 100;

bool Moves(MotionPhase p) { return p == PHASE_ROLLING || p == PHASE_SLIDING; }

void Scale(const double* v, double k, double* out) {
  out[0] = v[0] * k;
  out[1] = v[1] * k;
  out[2] = v[2] * k;
}

// Leaves v and w normalised, so callers must be done with the full velocities before this call.
void StoreMotion(BallState* s, double* v, double* w) {
  s->speed = Normalize3(v);
  std::memcpy(s->dir, v, 3 * sizeof(double));
  s->rate = Normalize3(w);
  std::memcpy(s->axis, w, 3 * sizeof(double));
}

// Keeps the pair that BallContactEvents has already written at the end of the list; without this
// step the next pair overwrites it.
void CommitHandledPair() {
  if (simState.handledPairCount + 2 <= HANDLED_PAIR_BYTES) simState.handledPairCount += 2;
}

// Cloth rule for a ball resting on the cloth: a downward push is reflected and damped.
void ClothDamp(const BallState* s, double* v) {
  if (std::fabs(s->pos[1]) < ON_CLOTH) {
    // A push of 20 turns into -14 and stays, while 12 turns into -8.4 and is then cleared as too
    // slow to lift the ball.
    if (v[1] > 0.0) v[1] = -v[1] * 0.7;
    if (std::fabs(v[1]) < 10.0) v[1] = 0.0;
  }
}

struct GroupContact {
  int other;
  double n[3];
  double cosine;
};
}  // namespace

// Friction falls with impact speed, from 0.16 at 0 towards 0.01.
double BallBallFriction(double v) { return (1.5 * std::exp(-0.01 * v) + 0.1) * 0.1; }

double BallBallCollision(BallState* A, BallState* B) {
  double vA[3], vB[3], wA[3], wB[3];
  Scale(A->dir, A->speed, vA);
  Scale(B->dir, B->speed, vB);
  vA[1] = 0.0;
  vB[1] = 0.0;
  Scale(A->axis, A->rate, wA);
  Scale(B->axis, B->rate, wB);
  double n[3] = {B->pos[0] - A->pos[0], B->pos[1] - A->pos[1], B->pos[2] - A->pos[2]};
  Normalize3(n);
  const double a = Dot3(vA, n), b = Dot3(vB, n);
  // Negative while the balls close in. Separating balls get 0 here, and the returned approach is
  // fixed before the minimum push, so that push makes no sound.
  double r = b - a;
  double approach = -r;
  if (r >= 0.0) {
    approach = 0.0;
    r = 0.0;
  }
  // For a second ball that is not rolling or sliding, the contact is thin if the approach is at
  // most a sixteenth of A's speed: 1 or less at speed 16.
  if (!Moves(B->phase)) {
    if (approach <= THIN_SHARE * A->speed) CommitHandledPair();
  } else if ((std::fabs(a) <= THIN_SHARE * A->speed && std::fabs(b) <= THIN_SHARE * B->speed) ||
             approach <= THIN_SHARE * (std::fabs(vB[0] - vA[0]) + std::fabs(vB[2] - vA[2]))) {
    CommitHandledPair();
  }
  double nwA[3], nwB[3];
  Cross3(n, wA, nwA);
  Cross3(n, wB, nwB);
  double g[3];
  // Slip of B's surface against A's at the contact point. The spin terms differ in sign because
  // the point lies at +n from A's centre and at -n from B's.
  for (int i = 0; i < 3; ++i) {
    const double uA = vA[i] - a * n[i] - nwA[i];
    const double uB = vB[i] - b * n[i] + nwB[i];
    g[i] = uB - uA;
  }
  const double s = Normalize3(g);
  if (std::fabs(r) < MIN_PUSH) r = -MIN_PUSH;
  const double mu = BallBallFriction(std::fabs(r));
  // Friction is proportional to the normal impulse and fades in linearly below a slip of 5, so 2.5
  // gives half; both branches agree at 5.
  const double F = s >= 5.0 ? mu * std::fabs(r) : mu * std::fabs(r) * s * 0.2;
  double Q[3];
  Scale(g, F, Q);
  for (int i = 0; i < 3; ++i) {
    // Equal masses swap their normal speeds: with A at 10 along n and B at rest, r = -10 leaves A
    // with 0 and gives B 10.
    const double P = r * n[i];
    vA[i] = vA[i] + P + Q[i];
    vB[i] = vB[i] - P - Q[i];
  }
  vA[1] = 0.0;
  vB[1] = 0.0;
  double nQ[3];
  Cross3(n, Q, nQ);
  for (int i = 0; i < 3; ++i) {
    // Both spins change by the same vector, since force and lever arm are both reversed on B.
    wA[i] = wA[i] + SPIN_LEVER * nQ[i];
    wB[i] = wB[i] + SPIN_LEVER * nQ[i];
  }
  StoreMotion(A, vA, wA);
  StoreMotion(B, vB, wB);
  ClassifyAfterContact(A);
  ClassifyAfterContact(B);
  return approach;
}

double ResolveBallPair(int ball, int other, BallState* step, MotionSegment* segments) {
  // The negative result tells the caller that nothing was resolved and no click is due; a resolved
  // pair returns 0 or more.
  if (step[ball].phase == PHASE_OFF_TABLE || step[other].phase == PHASE_OFF_TABLE) return -1.0;
  const double approach = BallBallCollision(&step[ball], &step[other]);
  segments[ball].startTime = simState.simClock;
  ReloadSegment(&step[ball], &segments[ball]);
  segments[other].startTime = simState.simClock;
  ReloadSegment(&step[other], &segments[other]);
  return approach;
}

void FilterNearPairs() {
  const BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  int kept = simState.exactEventCount / 2;
  for (int p = simState.exactEventCount / 2; p < simState.eventCount / 2; ++p) {
    const BallState& a = next[simState.eventPairs[p].ball];
    const BallState& b = next[simState.eventPairs[p].code];
    const double dx = b.pos[0] - a.pos[0], dz = b.pos[2] - a.pos[2];
    const double gap = dx * dx + dz * dz - 4.0;
    // Exact pairs at the front stay unchecked. Of the rest, a distance of 2.01 gives 0.0401 and is
    // kept, while 2.02 gives 0.0804 and is dropped, as are overlapping balls. Compacting in place
    // works because kept never passes p.
    if (gap >= 0.0 && gap <= NEAR_GAP_SQ) simState.eventPairs[kept++] = simState.eventPairs[p];
  }
  simState.eventCount = kept * 2;
}

void ResolveContactGroup() {
  BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  double sums[BALL_SLOTS][2] = {};
  GroupContact contacts[BALL_SLOTS][EVENT_PAIR_CNT];
  int counts[BALL_SLOTS] = {};
  double total = 0.0;
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    const int lead = simState.eventPairs[p].ball, j = simState.eventPairs[p].code;
    if (lead < 0 || lead >= BALL_SLOTS || j < 0 || j >= BALL_SLOTS) continue;
    if (next[lead].phase == PHASE_OFF_TABLE || next[j].phase == PHASE_OFF_TABLE) continue;
    GroupContact& c = contacts[lead][counts[lead]++];
    c.other = j;
    c.n[0] = next[j].pos[0] - next[lead].pos[0];
    c.n[1] = 0.0;
    c.n[2] = next[j].pos[2] - next[lead].pos[2];
    NormalizeXZ(c.n);
    c.cosine = c.n[0] * next[lead].dir[0] + c.n[2] * next[lead].dir[2];
  }
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const int count = counts[b];
    if (count == 0) continue;
    double factor = 1.0;
    if (count > 1) {
      double D = 0.0, E = 0.0;
      for (int k = 0; k < count; ++k) {
        for (int l = k + 1; l < count; ++l) {
          D += contacts[b][k].cosine * contacts[b][l].cosine *
               (contacts[b][k].n[0] * contacts[b][l].n[0] + contacts[b][k].n[2] * contacts[b][l].n[2]);
        }
        E += 2 * contacts[b][k].cosine * contacts[b][k].cosine;
      }
      // Scales the lead ball's impulses so that, with the others at rest, energy is conserved
      // before the floor and the final damping. Two balls at 30 degrees to either side give D =
      // 0.375, E = 3 and a factor of 0.8. D is 0 whenever E is, so there is no division by zero.
      if (D != 0.0) factor = 1.0 / (2 * D / E + 1.0);
    }
    const BallState& s = next[b];
    for (int k = 0; k < count; ++k) {
      const GroupContact& c = contacts[b][k];
      double p = (s.speed * s.dir[0] * c.n[0] + s.speed * s.dir[2] * c.n[2]) * factor;
      // Gives even a glancing or receding contact a small push apart.
      if (p < GROUP_MIN_IMPULSE) p = GROUP_MIN_IMPULSE;
      // Impulses are only summed here; speeds change in the next loop, so the order of the pairs
      // does not affect the result.
      sums[c.other][0] += p * c.n[0];
      sums[c.other][1] += p * c.n[2];
      sums[b][0] -= p * c.n[0];
      sums[b][1] -= p * c.n[2];
      total += p;
    }
  }
  for (int b = 0; b < BALL_SLOTS; ++b) {
    if (sums[b][0] == 0.0 && sums[b][1] == 0.0) continue;
    BallState& s = next[b];
    MotionSegment& seg = simState.motionSegments[b];
    double v[3] = {0.0, 0.0, 0.0};
    if (s.speed != 0.0) {
      v[0] = s.speed * s.dir[0];
      v[2] = s.speed * s.dir[2];
    }
    v[0] += sums[b][0];
    v[2] += sums[b][1];
    s.speed = NormalizeXZ(v);
    std::memcpy(s.dir, v, sizeof v);
    seg.startTime = simState.simClock;
    std::memcpy(seg.pos, s.pos, sizeof seg.pos);
    std::memcpy(seg.orient, s.orient, sizeof seg.orient);
    // A struck ball is set sliding whatever it did before. The slip vector is updated last, once
    // the segment holds its new speed, direction and spin.
    s.phase = PHASE_SLIDING;
    seg.phase = PHASE_SLIDING;
    s.speed = s.speed * GROUP_SPEED_KEEP;
    seg.speed = s.speed;
    std::memcpy(seg.dir, s.dir, sizeof seg.dir);
    seg.rate = s.rate;
    if (s.rate == 0.0) s.axis[0] = s.axis[1] = s.axis[2] = 0.0;
    std::memcpy(seg.axis, s.axis, sizeof seg.axis);
    UpdateSlipVector(&seg);
  }
  QueueClickSound(total);
}

void BallContactEvents() {
  if (simState.eventCount > simState.exactEventCount) FilterNearPairs();
  if (simState.eventCount > 2) {
    ResolveContactGroup();
    return;
  }
  if (simState.eventCount < 2) return;
  const int ball = simState.eventPairs[0].ball, other = simState.eventPairs[0].code;
  simState.motionSegments[ball].startTime = simState.simClock;
  // The pair is written without raising the count; BallBallCollision decides through
  // CommitHandledPair whether it stays.
  if (simState.handledPairCount + 2 <= HANDLED_PAIR_BYTES) {
    simState.handledPairs[simState.handledPairCount] = static_cast<uint8_t>(ball);
    simState.handledPairs[simState.handledPairCount + 1] = static_cast<uint8_t>(other);
  }
  const double approach = ResolveBallPair(ball, other, &simState.stateQueue[simState.nextRecordIndex], simState.motionSegments);
  if (approach >= 0.0) QueueClickSound(approach);
}

double AirborneBallCollision(BallState* A, BallState* B) {
  double vA[3], vB[3], wA[3], wB[3];
  Scale(A->dir, A->speed, vA);
  Scale(B->dir, B->speed, vB);
  Scale(A->axis, A->rate, wA);
  Scale(B->axis, B->rate, wB);
  double n[3] = {B->pos[0] - A->pos[0], B->pos[1] - A->pos[1], B->pos[2] - A->pos[2]};
  Normalize3(n);
  double a = Dot3(vA, n), b = Dot3(vB, n);
  double w = b - a;
  // Taken before the exchange, as the passes below change w. Balls already separating skip the
  // passes but still return this value.
  const double impact = std::fabs(w);
  // Cloth damping and the support factor can leave the balls closing in after an exchange, hence
  // the repetition with an upper bound.
  for (int pass = 0; w < 0.0 && pass < AIR_CONTACT_PASSES; ++pass) {
    double nwA[3], nwB[3], g[3];
    Cross3(n, wA, nwA);
    Cross3(n, wB, nwB);
    for (int i = 0; i < 3; ++i) g[i] = (vB[i] - b * n[i] + nwB[i]) - (vA[i] - a * n[i] - nwA[i]);
    const double s = Normalize3(g);
    double P[3];
    Scale(n, w, P);
    const double mu = BallBallFriction(std::fabs(w));
    const double F = s >= 5.0 ? mu * std::fabs(w) : mu * s * std::fabs(w) * 0.2;
    double Q[3];
    Scale(g, F, Q);
    vA[0] += P[0] + Q[0];
    // Must follow the x update and precede both y updates, so that A and B receive the same
    // reduced vertical impulse.
    if (std::fabs(B->pos[1]) < ON_CLOTH) P[1] = P[1] * SupportFactor(std::fabs(n[1]));
    vA[1] += P[1] + Q[1];
    vA[2] += P[2] + Q[2];
    ClothDamp(A, vA);
    for (int i = 0; i < 3; ++i) vB[i] -= P[i] + Q[i];
    ClothDamp(B, vB);
    double nQ[3];
    Cross3(n, Q, nQ);
    for (int i = 0; i < 3; ++i) {
      wA[i] += SPIN_LEVER * nQ[i];
      wB[i] += SPIN_LEVER * nQ[i];
    }
    a = Dot3(vA, n);
    b = Dot3(vB, n);
    w = b - a;
    // The balls barely part at such a speed, so A is pushed back by a further 0.5 along n; a
    // separation of 0.2 becomes 0.7.
    if (-0.1 < w && w < 0.5) {
      for (int i = 0; i < 3; ++i) vA[i] -= 0.5 * n[i];
    }
  }
  StoreMotion(A, vA, wA);
  StoreMotion(B, vB, wB);
  ClassifyMotion(A);
  ClassifyMotion(B);
  return impact;
}
