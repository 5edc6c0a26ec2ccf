// Recording of the live shot's events for the rules.
#include "core/shot_tally.h"

#include "core/events.h"
#include "core/game_type.h"
#include "core/motion.h"
#include "core/table_kind.h"
#include "core/core_services.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"

namespace {
// Turns the event pairs of one computed step into the facts the rules need about a shot: first
// ball hit, rails touched, pockets, and legal banks and kicks. TallyShotEvents runs once per step,
// before the events are processed, and accumulates into simState.shotTally. It first notes pockets
// and contact points, then looks for the cue ball's first or second object ball, and finally
// follows what happens from the first hit on. The small helpers decode an event code into a ball,
// rail or pocket, with -1 for no match.
constexpr int NOSE_EDGE_FIELD = (3 << 2) | MESH_KIND_EDGE;  // bits 16..27: third element, edge kind
constexpr int CUSHION_PIECES = 6;

// The ball touched by a code, or -1.
int BallContactOf(EventCode c) {
  if (c >= 0 && c < BALL_SLOTS) return c;
  if (c >= EVENT_LANDING && c < (1 << EVENT_KIND_SHIFT) && (c & EVENT_BALL_MASK)) {
    // The ball is stored plus one, so that zero bits can mean no ball: a field of 6 is ball 5.
    const int j = ((c & EVENT_BALL_MASK) >> EVENT_BALL_SHIFT) - 1;
    return j < BALL_SLOTS ? j : -1;
  }
  return -1;
}

// Codes compare unsigned: a mesh code of piece 8 and above has bit 31 set.
bool IsTableContact(EventCode code) {
  const uint32_t c = static_cast<uint32_t>(code);
  if (c >= EVENT_CUSHION_NEG_X && c <= EVENT_JAW_POINT_FIRST + JAW_COUNT - 1) return true;
  if (c > EVENT_JAW_POINT_FIRST + JAW_COUNT - 1 && c != EVENT_OFF_TABLE && c != EVENT_LANDING) {
    // A landing code with ball bits is a contact with a ball, which BallContactOf reports, so it
    // must not count as a table contact too.
    return !(c < (1u << EVENT_KIND_SHIFT) && (c & EVENT_BALL_MASK));
  }
  return false;
}

bool IsNoseEdge(EventCode c) {
  const int piece = EventMeshPiece(c);
  return ((static_cast<uint32_t>(c) >> EVENT_KIND_SHIFT) & 0xFFFu) == NOSE_EDGE_FIELD && piece >= 1 &&
         piece <= CUSHION_PIECES;
}

// Rail 0..5 of a cushion-line or nose-edge contact, else -1.
int RailOf(EventCode c) {
  if (c >= EVENT_CUSHION_NEG_X && c <= EVENT_CUSHION_POS_Z) return c - EVENT_CUSHION_NEG_X;
  if (IsNoseEdge(c)) return EventMeshPiece(c) - 1;
  return -1;
}

// Carom rail numbers count from 1; any mesh contact with a cushion piece k counts as rail k.
int CaromRailOf(EventCode c) {
  // Counting from 1 leaves 0 free for lastRail to mean that no rail was touched last.
  if (c >= EVENT_CUSHION_NEG_X && c <= EVENT_CUSHION_POS_Z) return c - EVENT_CUSHION_NEG_X + 1;
  if (EventMeshKind(c) != 0) {
    const int piece = EventMeshPiece(c);
    if (piece >= 1 && piece <= CUSHION_PIECES) return piece;
  }
  return -1;
}

int PocketOf(EventCode c) {
  if (c >= EVENT_POCKET_FIRST && c < EVENT_POCKET_FIRST + POCKET_COUNT) return c - EVENT_POCKET_FIRST;
  if (c >= EVENT_LANDING && c < (1 << EVENT_KIND_SHIFT) && (c & EVENT_POCKET_MASK)) {
    return ((c & EVENT_POCKET_MASK) >> EVENT_POCKET_SHIFT) - 1;
  }
  return -1;
}

bool RailBanksInto(int rail, int pocket) {
  if (pocket < 0 || pocket >= POCKET_COUNT) return false;
  for (int r : bankRailsOfPocket[pocket]) {
    if (r == rail) return true;
  }
  return false;
}

uint8_t ShotFlags() { return coreServices.shotFlags ? coreServices.shotFlags() : 0; }

bool BankGame() { return simState.gameType == GAME_BANK_POOL || simState.gameType == GAME_HONOLULU; }

void CountCaromRail(EventCode c, const BallState* cur) {
  ShotTally& t = simState.shotTally;
  if (c == EVENT_LANDING) {
    // After a bare landing, even the same rail counts as a new contact.
    t.lastRail = 0;
    return;
  }
  const int R = CaromRailOf(c);
  if (R < 0) return;
  // Repeated contacts with one rail count once while the cue ball is airborne, unless the nose
  // edge is hit. Touching rail 2 twice in the air away from the nose adds 1, not 2.
  if (R != t.lastRail || cur[0].phase != PHASE_AIRBORNE || IsNoseEdge(c)) ++t.railCount;
  t.lastRail = R;
}

// Starts the object ball's history afresh, so rails and contacts from before the hit cannot affect
// the bank test. A firstBallHit of 0 means none yet, which works because the cue ball is ball 0.
void RecordFirstContact(int ball, const BallState* cur) {
  ShotTally& t = simState.shotTally;
  t.firstBallHit = static_cast<uint8_t>(ball);
  t.firstHitPosition[0] = cur[ball].pos[0];
  t.firstHitPosition[1] = cur[ball].pos[2];
  t.objectRailCount = 0;
  t.objectBallContacts = 0;
  t.stepsSinceFirstHit = 0;
}
}  // namespace

void TallyShotEvents() {
  ShotTally& t = simState.shotTally;
  const BallState* cur = &simState.stateQueue[simState.stateRecordIndex];
  const int pairs = simState.eventCount / 2;
  for (int p = 0; p < pairs; ++p) {
    const int b = simState.eventPairs[p].ball;
    const EventCode c = simState.eventPairs[p].code;
    if (b < 0 || b >= BALL_SLOTS) continue;
    const int pocket = PocketOf(c);
    if (pocket >= 0) t.pocketOfBall[b] = static_cast<uint8_t>(pocket);
    if (c == EVENT_OFF_TABLE) t.offTableBalls[b] = 1;
    // A code equal to the ball's own number is not a contact. Once the list is full, further
    // points are dropped.
    if (c != b && t.contactPointCount < CONTACT_POINT_CNT) {
      t.contactPoints[t.contactPointCount][0] = cur[b].pos[0];
      t.contactPoints[t.contactPointCount][2] = cur[b].pos[2];
      ++t.contactPointCount;
    }
  }

  // Taken before the search below, so the step that finds the first ball does not also look for
  // the second.
  const bool hadFirst = t.firstBallHit != 0;
  if (!hadFirst) {
    for (int p = 0; p < pairs; ++p) {
      if (simState.eventPairs[p].ball != 0) continue;
      const EventCode c = simState.eventPairs[p].code;
      const int j = BallContactOf(c);
      // A contact with a ball ends this loop, so the shot flags are asked once per shot.
      if (j > 0 && (ShotFlags() & SHOT_FLAG_BEHIND_HEAD_STRING) &&
          !(cur[j].pos[2] < -tableState.tableGeometry.tableHalfLength / 2)) {
        // The line lies halfway between the centre and the end: with a half length of 40, a ball
        // at z = -15 sets the flag and one at -25 does not.
        t.headStringBallF = 1;
      }
      if (c >= 1 && c < BALL_SLOTS) {
        RecordFirstContact(c, cur);
        break;
      }
      if (IsTableContact(c)) {
        t.railBeforeContactF = 1;
      } else if (j > 0) {
        RecordFirstContact(j, cur);
        break;
      }
      if (simState.gameType == GAME_HONOLULU) {
        const int r = RailOf(c);
        if (r >= 0) {
          t.lastKickRail = r;
          ++t.railCount;
        }
      }
      if (IsCaromGame(simState.gameType)) CountCaromRail(c, cur);
    }
  } else if (IsCaromGame(simState.gameType)) {
    for (int p = 0; p < pairs && t.secondBallHit == 0; ++p) {
      if (simState.eventPairs[p].ball != 0) continue;
      const EventCode c = simState.eventPairs[p].code;
      if (c >= 1 && c < BALL_SLOTS && c != t.firstBallHit) {
        t.secondBallHit = static_cast<uint8_t>(c);
        t.railsBeforeSecondBall = t.railCount;
        t.lastRail = 0;
      } else {
        CountCaromRail(c, cur);
      }
    }
  }

  // Tested afresh rather than through hadFirst, so the step of the first hit is included and that
  // ball enters ballsTouched.
  if (t.firstBallHit != 0) {
    for (int p = 0; p < pairs; ++p) {
      const int b = simState.eventPairs[p].ball;
      const EventCode c = simState.eventPairs[p].code;
      if (b < 0 || b >= BALL_SLOTS) continue;
      const int j = (c != b) ? BallContactOf(c) : -1;
      if (b == 0 && j >= 0) {
        bool listed = false;
        for (int k = 0; k < t.ballsTouchedCount; ++k) listed = listed || t.ballsTouched[k] == j;
        if (!listed && t.ballsTouchedCount < BALL_SLOTS) t.ballsTouched[t.ballsTouchedCount++] = static_cast<uint8_t>(j);
      }
      if (IsTableContact(c)) t.railAfterContact[b] = 1;
      if (!BankGame()) continue;
      const int pocket = PocketOf(c);
      if (b == t.firstBallHit) {
        if (j >= 0) {
          ++t.objectBallContacts;
          t.bankBall = 255;
        } else if (RailOf(c) >= 0) {
          t.lastObjectRail = RailOf(c);
          ++t.objectRailCount;
        } else if (pocket >= 0 && t.objectRailCount > 0 && t.objectBallContacts == 0 &&
                   (t.objectRailCount >= 2 || (t.objectRailCount == 1 && RailBanksInto(t.lastObjectRail, pocket)))) {
          // A bank needs no other ball contact and either two rails or one rail listed for that
          // pocket. One rail missing from bankRailsOfPocket does not qualify, but a second rail
          // makes any pocket count.
          if (t.bankBall != 0) DebugLog(2, "ERROR - found 2 legal bank balls");
          t.bankBall = static_cast<uint8_t>(b);
        }
      } else if (j == t.firstBallHit && t.stepsSinceFirstHit > 0) {
        // The same contact seen from the other ball's side. The step of the first hit is excluded,
        // since there the other ball can be the cue ball making that hit.
        ++t.objectBallContacts;
        t.bankBall = 255;
      }
      if (simState.gameType == GAME_HONOLULU && b == t.firstBallHit) {
        if (j >= 0) {
          t.secondObjectBall = static_cast<uint8_t>(j);
        } else if (pocket >= 0 && t.railCount > 0 &&
                   (t.railCount >= 2 || (t.railCount == 1 && RailBanksInto(t.lastKickRail, pocket)))) {
          if (t.kickBall != 0) DebugLog(2, "ERROR - found 2 legal kick balls");
          // Here railCount holds the cue ball's rails before the first hit, because this game adds
          // to it just while no ball has been hit.
          t.kickBall = static_cast<uint8_t>(b);
        }
      }
    }
  }
  // Incremented last, so the counter is still 0 throughout the step of the first hit and 1 in the
  // next.
  ++t.stepsSinceFirstHit;
}
