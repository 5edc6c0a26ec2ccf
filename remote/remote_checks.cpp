// The checks a received packet passes before its handler runs: the header against the bytes
// received, the payload against its type's exact size, and every player number, ball index,
// count, code and double the handler will use. A message that sets match-state fields is tried
// on a copy of the state first: what it would leave must be a state that a saved game can hold.
// A packet that fails is dropped whole, so no handler ever applies half of one. Beside them, the
// session's own order: which messages the protocol expects in which state and from which seat.
#include <cmath>

#include "core/motion.h"
#include "game/game_services.h"
#include "players/player_database.h"
#include "remote/match_wire.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "remote/remote_session.h"
#include "remote/remote_wire.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

constexpr int ANY_SIZE = -1;
constexpr int REPLAY_RATE_MIN = -3, REPLAY_RATE_MAX = 0;
constexpr int POCKET_MAX = 5;
// The statistics a record holds, as this game counts them: every counter starts at zero and only
// grows, except the points, which a foul penalty lowers. A rating starts at 1000 (0 for the
// blocks that the statistics file does not keep) and moves by at most 32 a game plus the
// newcomer's bonus, which never takes it past the rating beaten; the computer opponents' classes
// are rated 1350 to 1975. The limit is far above anything reached in play and keeps the rating
// arithmetic of the next game tame.
constexpr int32_t RATING_MIN = 0, RATING_MAX = 9999;
constexpr int STATS_RATING_SLOT = 0, STATS_POINTS_SLOT = 13;
constexpr int RECORD_ID_NONE = -1;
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
bool Int16NonNegative(const uint8_t* p, int at) { return int16_t(GetLe16(p + at)) >= 0; }

// One counter of a game-statistics block.
bool StatsSlotOk(int slot, int32_t v) {
  if (slot == STATS_POINTS_SLOT) return true;
  if (slot == STATS_RATING_SLOT) return v >= RATING_MIN && v <= RATING_MAX;
  return v >= 0;
}

// The settings in force with one of them replaced by a received value.
const char* SettingsWith(void (*set)(MatchSettings&, const uint8_t*), const uint8_t* p) {
  MatchSettings s = CurrentMatchSettings();
  set(s, p);
  return MatchSettingsRangeError(s);
}

// 23 balls of x, y, z and a phase, 25 bytes each.
const char* CheckBalls25(const uint8_t* p) {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    if (!Within(p, 25 * i, 3, BALL_COORD_LIMIT)) return "ball position out of range";
    if (!WireIsPhase(p[25 * i + 24])) return "bad ball phase";
  }
  return nullptr;
}

// The live match state with the fields of one received message written in, as its handler would.
const char* StateWith(void (*set)(MatchState&, const uint8_t*), const uint8_t* p) {
  MatchState next = matchState;
  set(next, p);
  return MatchStateRangeError(next, simState.gameType);
}

const char* CheckPayload(int type, const uint8_t* p, int n) {
  switch (type) {
    case SEND_MESSAGE:
      if (n < 1 || n > CHAT_WIRE_MAX) return "chat line size";
      return nullptr;
    case SEND_NAME:
      if (n < 1 || n > PLAYER_NAME_SIZE) return "name size";
      return nullptr;
    case SEND_POSITION: {
      if (remoteSession.prePositionCount != BALL_SLOTS - 1) return "position before its ball records";
      MatchState next = rulesState.matchStateBackup;
      MatchSettings settings = CurrentMatchSettings();
      int16_t positionGameType = 0;
      int32_t rules = 0;
      WireReadPosition(p, next, &positionGameType, &rules);
      settings.gameType = positionGameType;
      settings.eightBallRules = rules;
      if (const char* why = MatchSettingsRangeError(settings)) return why;
      return MatchStateRangeError(next, positionGameType);
    }
    case SEND_STICKVELMAG: return Within(p, 0, 1, STROKE_SPEED_LIMIT) ? nullptr : "speed out of range";
    case SEND_SHOT:
      if (!Within(p, 0, 3, BALL_COORD_LIMIT)) return "cue ball out of range";
      if (!CueValuesOk(p, 24, false) || !Within(p, 80, 1, STROKE_SPEED_LIMIT)) return "shot value out of range";
      return p[88] <= 1 ? nullptr : "bad preview flag";
    case SEND_GAMESELECT:
      return SettingsWith([](MatchSettings& s, const uint8_t* v) { s.gameType = int16_t(GetLe16(v)); }, p);
    case SEND_PLAYERTURN: return Player(p[0]) && Player(p[1]) ? nullptr : "bad player number";
    case SEND_STRAIGHTGOAL: return Int16NonNegative(p, 0) ? nullptr : "negative goal";
    case SEND_MATCHGOAL:
      return StateWith([](MatchState& m, const uint8_t* v) { m.gamesPerMatch() = int16_t(GetLe16(v)); }, p);
    case SEND_MISCALL: {
      if (const char* why = CheckBalls25(p)) return why;
      MatchState next = matchState;
      TableBall scratch[BALL_SLOTS];
      WireShotTail tail;
      WireReadMiscall(p, scratch, next, tail);
      return MatchStateRangeError(next, simState.gameType);
    }
    case SEND_SPOT_BALL: {
      int ball = int16_t(GetLe16(p));
      return ball >= 0 && ball < BALL_SLOTS ? nullptr : "bad ball index";
    }
    case SEND_PRE_POSITION_L:
    case SEND_PRE_POSITION_H:
      if (type == SEND_PRE_POSITION_H && (remoteSession.prePositionCount < 0 || remoteSession.prePositionCount >= BALL_SLOTS - 1))
        return "ball record out of order";
      if (!Within(p, 0, 3, BALL_COORD_LIMIT) || !Within(p, 24, 4, UNIT_LIMIT)) return "ball record out of range";
      return WireIsPhase(p[58]) ? nullptr : "bad ball phase";
    case SEND_SYNC_MESSAGE: {
      const int balls = simState.gameType == GAME_BOWLLIARDS ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS;
      for (int i = 0; i < balls; ++i) {
        if (!Within(p, SYNC_BALL_BYTES * i, 2, BALL_COORD_LIMIT)) return "ball position out of range";
        if (!WireIsPhase(p[SYNC_BALL_BYTES * i + 16])) return "bad ball phase";
      }
      const int t = SYNC_BALL_BYTES * balls;
      if (p[t + 36] >= BALL_SLOTS || p[t + 37] >= BALL_SLOTS) return "bad ball hit";
      MatchState next = matchState;
      TableBall scratch[BALL_SLOTS];
      WireShotTail tail;
      WireReadSync(p, simState.gameType, scratch, next, tail);
      return MatchStateRangeError(next, simState.gameType);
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
      return StateWith([](MatchState& m, const uint8_t* v) { m.lowGroupOwner = RemoteSwapLowGroup(v[576]); }, p);
    case SEND_BALL_POSITION: {
      int32_t ball = int32_t(GetLe32(p));
      if (ball < 0 || ball >= BALL_SLOTS) return "bad ball index";
      if (!Within(p, 4, 3, BALL_COORD_LIMIT)) return "ball position out of range";
      return WireIsPhase(p[28]) ? nullptr : "bad ball phase";
    }
    case SEND_GAMERULES:
      return SettingsWith([](MatchSettings& s, const uint8_t* v) { s.eightBallRules = int32_t(GetLe32(v)); }, p);
    case SEND_TABLETYPE:
      return SettingsWith([](MatchSettings& s, const uint8_t* v) { s.tableKind = int32_t(GetLe32(v)); }, p);
    case SEND_TABLEINFO:
      return SettingsWith(
          [](MatchSettings& s, const uint8_t* v) {
            s.props = TableProps{int32_t(GetLe32(v)), int32_t(GetLe32(v + 4)), int32_t(GetLe32(v + 8)),
                                 int32_t(GetLe32(v + 12)), int32_t(GetLe32(v + 16))};
          },
          p);
    case SEND_SHOTCLOCK:
      return SettingsWith(
          [](MatchSettings& s, const uint8_t* v) {
            s.shotClockLimit = int16_t(GetLe16(v));
            s.extensionSeconds = int16_t(GetLe16(v + 3));
          },
          p);
    case SEND_GAMESTATS: {
      int index = int16_t(GetLe16(p));
      if (index != simState.gameType - 1 || index < 0 || index >= GAME_STATS_COUNT) return "stats of another game";
      // The sender's entries 3..7, its block slots 0..6 and 10..15, then our slots 0, 1, 2 and 6.
      for (int i = 0; i < 5; ++i)
        if (int32_t(GetLe32(p + 2 + 4 * i)) < 0) return "negative counter";
      const int slots[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 0, 1, 2, 6};
      for (int i = 0; i < 17; ++i)
        if (!StatsSlotOk(slots[i], int32_t(GetLe32(p + 22 + 4 * i)))) return "statistics out of range";
      return nullptr;
    }
    case SEND_PLAYERINFO: {
      const int32_t kind = int32_t(GetLe32(p));
      if (kind != PLAYER_KIND_HUMAN && kind != PLAYER_KIND_COMPUTER) return "bad player kind";
      if (int32_t(GetLe32(p + 4)) < RECORD_ID_NONE) return "bad player id";
      for (int e = 3; e <= PLAYERINFO_ENTRIES; ++e)
        if (int32_t(GetLe32(p + 4 * (e - 1))) < 0) return "negative counter";
      const uint8_t* blocks = p + 4 * PLAYERINFO_ENTRIES;
      for (int g = 0; g < GAME_STATS_COUNT; ++g)
        for (int slot = 0; slot < GAME_STATS_SLOTS; ++slot)
          if (!StatsSlotOk(slot, int32_t(GetLe32(blocks + 4 * (GAME_STATS_SLOTS * g + slot)))))
            return "statistics out of range";
      return nullptr;
    }
    case SEND_BALL_ON: return StateWith([](MatchState& m, const uint8_t* v) { m.ballOn = v[0]; }, p);
    case SEND_FREE_BALL: return StateWith([](MatchState& m, const uint8_t* v) { m.freeBall = v[0]; }, p);
    case SEND_RESIGNED_GAME: return StateWith([](MatchState& m, const uint8_t*) { m.gamesWon(0) += 1; }, p);
    case SEND_STICKAIM: return CueValuesOk(p, 0, true) && p[28] <= 1 ? nullptr : "bad aim update";
    case SEND_STICKAIM_CUEBALL:
      return CueValuesOk(p, 0, true) && WithinFloats(p, 28, 3, BALL_COORD_LIMIT) && p[40] <= 1 ? nullptr
                                                                                            : "bad aim update";
    default: return nullptr;
  }
}

// The messages that only the seat to play or to choose sends: its stroke and aim, its change of
// turn, and its rule and match choices (the menus offer them to the side whose turn it is only).
bool FromSeatToPlay(int type) {
  switch (type) {
    case SEND_STICKVELMAG: case SEND_SHOT: case SEND_STICKAIM: case SEND_STICKAIM_CUEBALL:
    case SEND_PLAYERTURN: case SEND_QUIT_MATCH: case SEND_DRAWN_GAME: case SEND_RESIGNED_GAME:
    case SEND_MISCALL: case SEND_SPOT_BALL: case SEND_PUSHOUT: case SEND_SAFETY:
    case SEND_CALL_SHOT_INIT: case SEND_CALL_SHOT_DATA: case SEND_CALL_SHOT_TERM:
    case SEND_CALL_SHOT_CANCEL: case SEND_PICK_POCKET_INIT: case SEND_NOMINATE_FREE_BALL_INIT:
    case SEND_RERACK: case SEND_BALL_POSITION: case SEND_GAMESTATE: case SEND_BALL_ON:
    case SEND_FREE_BALL:
      return true;
    default: return false;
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
      return simState.gameType == GAME_BOWLLIARDS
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

const char* RemoteUnexpected(int type) {
  switch (gameState.remoteState) {
    case REMOTE_HOST_WAITING: return type == SEND_CONNECT ? nullptr : "before the client's connect";
    case REMOTE_CLIENT_WAITING: return type == SEND_SETTINGS ? nullptr : "before the host's settings";
    case REMOTE_CONNECTED_STATE: break;
    default: return "outside a session";
  }
  if (type == SEND_CONNECT) return "connect after the hand-shake";
  if (FromSeatToPlay(type) && matchState.currentPlayer != 1) return "not the peer's turn";
  return nullptr;
}
