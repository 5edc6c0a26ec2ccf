// The checks a received packet passes before its handler runs: the header against the bytes
// received, the payload against its type's exact size, and every player number, ball index,
// count, code and double the handler will use. A packet that fails is dropped whole, so no
// handler ever applies half of one.
#include <cmath>

#include "core/motion.h"
#include "game/game_services.h"
#include "players/player_database.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "remote/remote_wire.h"
#include "rules/match_state.h"

namespace {

constexpr int ANY_SIZE = -1;
constexpr int TABLE_KIND_MIN = 1, TABLE_KIND_MAX = 4;
constexpr int REPLAY_RATE_MIN = -3, REPLAY_RATE_MAX = 0;
constexpr int OUTCOME_MAX = OUTCOME_ILLEGAL_SHOT;
constexpr int POCKET_MAX = 5;
constexpr uint8_t NO_BALL_CODE = 255;
// Bounds of the received doubles and floats, far beyond anything a game sends but small enough
// that no product in the physics or the renderers overflows: a huge value turns infinite as a
// float and then NaN, which no clamp of a texel or pixel index catches. Lengths in ball radii:
// the largest table is under 60 from its centre and 100 marks a ball off it.
constexpr double BALL_COORD_LIMIT = 1000.0;
constexpr double UNIT_LIMIT = 2.0;  // components of the aim direction and of an orientation
constexpr double TIP_OFFSET_LIMIT = 2.0;  // the tip lies on the ball's face, within radius 1
constexpr double CUE_DISTANCE_LIMIT = 1000.0;
constexpr double ELEVATION_LIMIT = 8.0;  // radians
constexpr double STROKE_SPEED_LIMIT = 10000.0;

bool Within(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
bool Within(const uint8_t* p, int at, int count, double limit) {
  for (int i = 0; i < count; ++i)
    if (!Within(WireF64At(p, at + 8 * i), limit)) return false;
  return true;
}
bool WithinFloats(const uint8_t* p, int at, int count, double limit) {
  for (int i = 0; i < count; ++i)
    if (!Within(WireF32At(p, at + 4 * i), limit)) return false;
  return true;
}
// The cue values shared by the shot (doubles) and the aim updates (floats): aim direction, tip
// offsets, cue distance and elevation from `at`.
bool CueValuesOk(const uint8_t* p, int at, bool floats) {
  auto in = [&](int index, int count, double limit) {
    return floats ? WithinFloats(p, at + 4 * index, count, limit) : Within(p, at + 8 * index, count, limit);
  };
  return in(0, 3, UNIT_LIMIT) && in(3, 2, TIP_OFFSET_LIMIT) && in(5, 1, CUE_DISTANCE_LIMIT) &&
         in(6, 1, ELEVATION_LIMIT);
}
bool Player(uint8_t v) { return v <= 1; }
// A ball slot, or none: the ball on and the free ball of snooker (a player number in carom).
bool BallCode(uint8_t v) { return v < BALL_SLOTS || v == NO_BALL_CODE; }
bool GameTypeOk(int v) { return v >= GAME_PRACTICE && v < GAME_TYPE_COUNT; }
bool Int16NonNegative(const uint8_t* p, int at) { return int16_t(GetLe16(p + at)) >= 0; }

// 23 balls of x, y, z and a phase, 25 bytes each.
const char* CheckBalls25(const uint8_t* p) {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (!Within(p, 25 * i, 3, BALL_COORD_LIMIT)) return "ball position out of range";
    if (!WireIsPhase(p[25 * i + 24])) return "bad ball phase";
  }
  return nullptr;
}

// The match fields shared by the miscall, position and sync layouts: players at `players`,
// outcome and reason at `outcome`, the low-group owner at `owner` with the ball on and the free
// ball behind it.
const char* CheckMatchFields(const uint8_t* p, int players, int outcome, int owner) {
  if (!Player(p[players]) || !Player(p[players + 1])) return "bad player number";
  if (p[outcome] > OUTCOME_MAX) return "bad outcome";
  if (p[outcome + 1] > REASON_LAST) return "bad outcome reason";
  if (p[owner] > 2) return "bad group owner";
  if (!BallCode(p[owner + 1]) || !BallCode(p[owner + 2])) return "bad ball on or free ball";
  return nullptr;
}

const char* CheckPayload(int type, const uint8_t* p, int n) {
  switch (type) {
    case SEND_MESSAGE:
      if (n < 1 || n > CHAT_WIRE_MAX) return "chat line size";
      return nullptr;
    case SEND_NAME:
      if (n < 1 || n > PLAYER_NAME_SIZE) return "name size";
      return nullptr;
    case SEND_POSITION:
      if (prePositionCount != BALL_SLOTS - 1) return "position before its ball records";
      if (const char* why = CheckMatchFields(p, 0, 18, 21)) return why;
      if (!GameTypeOk(int16_t(GetLe16(p + 242)))) return "bad game type";
      if (int32_t(GetLe32(p + 244)) < RULES_BCA || int32_t(GetLe32(p + 244)) > RULES_APA) return "bad rules";
      return nullptr;
    case SEND_STICKVELMAG: return Within(p, 0, 1, STROKE_SPEED_LIMIT) ? nullptr : "speed out of range";
    case SEND_SHOT:
      if (!Within(p, 0, 3, BALL_COORD_LIMIT)) return "cue ball out of range";
      if (!CueValuesOk(p, 24, false) || !Within(p, 80, 1, STROKE_SPEED_LIMIT)) return "shot value out of range";
      return p[88] <= 1 ? nullptr : "bad preview flag";
    case SEND_GAMESELECT: return GameTypeOk(int16_t(GetLe16(p))) ? nullptr : "bad game type";
    case SEND_PLAYERTURN: return Player(p[0]) && Player(p[1]) ? nullptr : "bad player number";
    case SEND_STRAIGHTGOAL:
    case SEND_MATCHGOAL: return Int16NonNegative(p, 0) ? nullptr : "negative goal";
    case SEND_MISCALL:
      if (const char* why = CheckBalls25(p)) return why;
      return CheckMatchFields(p, 575, 591, 594);
    case SEND_SPOT_BALL: {
      int ball = int16_t(GetLe16(p));
      return ball >= 0 && ball < BALL_SLOTS ? nullptr : "bad ball index";
    }
    case SEND_PRE_POSITION_L:
    case SEND_PRE_POSITION_H:
      if (type == SEND_PRE_POSITION_H && (prePositionCount < 0 || prePositionCount >= BALL_SLOTS - 1))
        return "ball record out of order";
      if (!Within(p, 0, 3, BALL_COORD_LIMIT) || !Within(p, 24, 4, UNIT_LIMIT)) return "ball record out of range";
      return WireIsPhase(p[58]) ? nullptr : "bad ball phase";
    case SEND_SYNC_MESSAGE: {
      const int balls = gameType == GAME_BOWLLIARDS ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS;
      for (int i = 0; i < balls; ++i) {
        if (!Within(p, SYNC_BALL_BYTES * i, 2, BALL_COORD_LIMIT)) return "ball position out of range";
        if (!WireIsPhase(p[SYNC_BALL_BYTES * i + 16])) return "bad ball phase";
      }
      const int t = SYNC_BALL_BYTES * balls;
      if (p[t + 36] >= BALL_SLOTS || p[t + 37] >= BALL_SLOTS) return "bad ball hit";
      return CheckMatchFields(p, t, t + 16, t + 19);
    }
    case SEND_REPLAY: {
      int32_t rate = int32_t(GetLe32(p));
      return rate >= REPLAY_RATE_MIN && rate <= REPLAY_RATE_MAX ? nullptr : "bad replay rate";
    }
    case SEND_CALL_SHOT_DATA: {
      int ball = int16_t(GetLe16(p)), pocket = int16_t(GetLe16(p + 2));
      if (ball < -1 || ball >= BALL_SLOTS) return "bad ball index";
      return pocket >= -1 && pocket <= POCKET_MAX ? nullptr : "bad pocket";
    }
    case SEND_RERACK:
      if (const char* why = CheckBalls25(p)) return why;
      return p[576] <= 2 ? nullptr : "bad group owner";
    case SEND_BALL_POSITION: {
      int32_t ball = int32_t(GetLe32(p));
      if (ball < 0 || ball >= BALL_SLOTS) return "bad ball index";
      if (!Within(p, 4, 3, BALL_COORD_LIMIT)) return "ball position out of range";
      return WireIsPhase(p[28]) ? nullptr : "bad ball phase";
    }
    case SEND_GAMERULES: {
      int32_t rules = int32_t(GetLe32(p));
      return rules >= RULES_BCA && rules <= RULES_APA ? nullptr : "bad rules";
    }
    case SEND_TABLETYPE: {
      int32_t kind = int32_t(GetLe32(p));
      return kind >= TABLE_KIND_MIN && kind <= TABLE_KIND_MAX ? nullptr : "bad table kind";
    }
    case SEND_GAMESTATS: {
      int index = int16_t(GetLe16(p));
      return index == gameType - 1 && index >= 0 && index < GAME_STATS_COUNT ? nullptr : "stats of another game";
    }
    case SEND_BALL_ON:
    case SEND_FREE_BALL: return BallCode(p[0]) ? nullptr : "bad ball code";
    case SEND_SHOTCLOCK:
      return Int16NonNegative(p, 0) && Int16NonNegative(p, 3) ? nullptr : "negative shot clock";
    case SEND_STICKAIM: return CueValuesOk(p, 0, true) && p[28] <= 1 ? nullptr : "bad aim update";
    case SEND_STICKAIM_CUEBALL:
      return CueValuesOk(p, 0, true) && WithinFloats(p, 28, 3, BALL_COORD_LIMIT) && p[40] <= 1 ? nullptr
                                                                                            : "bad aim update";
    default: return nullptr;
  }
}

}  // namespace

int RemotePayloadSize(int type) {
  switch (type) {
    case SEND_MESSAGE: case SEND_NAME: return ANY_SIZE;
    case SEND_STICKAHEAD: case SEND_STICKTIP: case SEND_STICKDISTANCE: case SEND_STICKANGLE:
    case SEND_CUEBALL_LOC: return ANY_SIZE;  // never sent; read as nothing
    case SEND_POSITION: return POSITION_PAYLOAD;
    case SEND_SETTINGS: return 4;
    case SEND_STICKVELMAG: return 8;
    case SEND_SHOT: return SHOT_PAYLOAD;
    case SEND_GAMESELECT: case SEND_STRAIGHTGOAL: case SEND_MATCHGOAL: case SEND_PLAYERTURN:
    case SEND_SPOT_BALL: return 2;
    case SEND_MISCALL: return MISCALL_PAYLOAD;
    case SEND_PRE_POSITION_L: case SEND_PRE_POSITION_H: return PRE_POSITION_PAYLOAD;
    case SEND_BYTE_ORDER: return BYTE_ORDER_PROBE_SIZE;
    case SEND_SYNC_MESSAGE:
      return gameType == GAME_BOWLLIARDS
                 ? SYNC_BALL_BYTES * BOWLLIARDS_SYNC_BALLS + SYNC_TAIL_BYTES + BOWLLIARDS_SHEETS_BYTES
                 : SYNC_BALL_BYTES * POOL_SYNC_BALLS + SYNC_TAIL_BYTES;
    case SEND_REPLAY: case SEND_CALL_SHOT_DATA: case SEND_GAMERULES: case SEND_TABLETYPE: return 4;
    case SEND_PLAYERINFO: return PLAYERINFO_PAYLOAD;
    case SEND_TABLEINFO: return TABLEINFO_PAYLOAD;
    case SEND_RERACK: return RERACK_PAYLOAD;
    case SEND_BALL_POSITION: return BALL_POSITION_PAYLOAD;
    case SEND_GAMESTATE: case SEND_BALL_ON: case SEND_FREE_BALL: return 1;
    case SEND_GAMESTATS: return GAMESTATS_PAYLOAD;
    case SEND_SHOTCLOCK: return SHOTCLOCK_PAYLOAD;
    case SEND_STICKAIM: return STICKAIM_PAYLOAD;
    case SEND_STICKAIM_CUEBALL: return STICKAIM_CUEBALL_PAYLOAD;
    default: return 0;  // the messages without payload, and the end marker 255
  }
}

const char* RemoteCheckPacket(const uint8_t* packet, int size) {
  if (!packet || size < REMOTE_HEADER_SIZE) return "shorter than a header";
  const int length = GetLe16(packet);
  if (length != size - REMOTE_HEADER_SIZE) return "length field does not match the packet";
  const int type = packet[2];
  if (type >= REMOTE_MESSAGE_TYPES && type != REMOTE_NO_MESSAGE) return "unknown message type";
  const int want = RemotePayloadSize(type);
  if (want != ANY_SIZE && length != want) return "payload size wrong for its type";
  return CheckPayload(type, packet + REMOTE_HEADER_SIZE, length);
}
