// Saved games, positions and tournaments. The image is written from the live game and read
// into a GameFile record; every read is bounded by the bytes actually present, every value that
// steers the game is range-checked, and nothing of the game changes unless the whole image
// passed. Values are little-endian, doubles IEEE 754 binary64, fixed-point in the legacy form.
#include "shell/game_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "display/display.h"
#include "game/game.h"
#include "opponent/opponent.h"
#include "opponent/seating.h"
#include "remote/remote_messages.h"
#include "players/players.h"
#include "remote/remote.h"
#include "rules/rules.h"
#include "scene/scene.h"
#include "shell/autosave.h"
#include "shell/dialog_helpers.h"
#include "shell/menus.h"
#include "shell/snapshot.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

namespace {

// The version from which each field is stored.
constexpr int V_WANTED_ELEVATION = 1;
constexpr int V_TABLE_SETTINGS = 2;
// The rule fields add 11 bytes to the state section: five single bytes and three 16-bit words.
// That is the step from 1310 to 1321 in kPlayModeOffset.
constexpr int V_RULE_FIELDS = 3;
constexpr int V_TOURNAMENT = 4;
// A version 4 image holds a bracket without handicaps; ApplyGameFile computes them after loading.
constexpr int V_NODE_HANDICAP = 5;
// The second view adds twelve doubles, 96 bytes, which moves the play mode from 1321 to 1417.
constexpr int V_SECOND_VIEW = 6;
constexpr int V_TABLE_PRESET = 7;
constexpr int V_EIGHT_BALL_RULES = 8;
// The play-mode offsets of versions 8 and 9 place the owed balls from version 8 and the 32-bit
// pocketed mask from version 9 (both sections then agree with those offsets).
constexpr int V_BALLS_OWED = 8;
// The wider mask takes two more bytes, hence the step from 1419 to 1421.
constexpr int V_POCKET_MASK_32 = 9;
// A ball record takes seven doubles and four bytes, 60 in all. Six more balls make 360 bytes, the
// step from 1421 to 1781.
constexpr int V_22_BALLS = 10;
constexpr int V_BOWLLIARDS = 11;
constexpr int V_TABLE_KIND = 12;
constexpr int V_SHOT_CLOCK = 13;
constexpr int V_EXTENSIONS = 14;
constexpr int V_TABLE_PROPS = 15;
// Seven frames fewer of 7 bytes each for two players take out 98 bytes, so the offset falls from
// 2063 to 1965.
constexpr int V_BOWLLIARDS_13 = 16;

// Versions 11 to 15 store this many frames a player: 20 frames of 7 bytes for two players are 280
// bytes, the step from 1781 to 2061.
constexpr int OLD_BOWLLIARDS_FRAMES = 20;
constexpr int OLD_TABLE_SETTINGS_BYTES = 48;
constexpr int POOL_BALLS = 16;
constexpr int SNOOKER_BALLS = 22;
constexpr int RESUME_AIM = 3;
// In fixed point the state section takes 184 bytes and the 16 balls 32 bytes each, 512 together;
// the 2 bytes of the game type follow, which gives 698.
constexpr int LEGACY_PLAY_MODE_OFFSET = 698;
constexpr int MAX_PLAY_MODE = 5;
constexpr int MAX_OPPONENT_INDEX = 255;
constexpr uint8_t NO_BALL = 255;
constexpr int16_t MAX_PLAY_STATE_WORD = 14;
static_assert(MATCH_BALL_CODES == GAME_FILE_BALLS, "a ball code names one of the stored balls");
constexpr double FIXED_UNIT = 1073741824.0;  // 2^30
constexpr double FIXED_LENGTH = 65536.0;
constexpr double FIXED_RIGHT_ANGLE = 1.5707963268;

// The play-mode word's offset from the game state section, by version.
constexpr int kPlayModeOffset[GAME_FILE_VERSION + 1] = {1302, 1310, 1310, 1321, 1321, 1321,
                                                        1417, 1417, 1419, 1421, 1781, 2061,
                                                        2061, 2061, 2063, 2063, 1965};

// A bounded cursor: reading past the end yields zeros and marks the image short; every double
// read is checked to be finite.
struct FileCursor {
  // A cursor either reads or writes: decoding sets in, encoding sets out, and the other pointer
  // stays null.
  const uint8_t* in = nullptr;
  uint8_t* out = nullptr;
  size_t size = 0;
  // pos never passes size, so the subtraction in Take cannot wrap around.
  size_t pos = 0;
  bool overrun = false;
  bool nonFinite = false;
};

// Tests for room without moving the cursor; the caller advances pos itself. A failure sticks:
// after one read too long, a shorter one that would still fit fails as well, so no later field is
// filled from the wrong place.
bool Take(FileCursor& c, size_t n) {
  if (c.overrun || c.size - c.pos < n) {
    c.overrun = true;
    return false;
  }
  return true;
}

// Puts the value together byte by byte, so the result does not depend on the byte order of the
// machine: the bytes 34 12 give 0x1234. n may be at most 8.
uint64_t ReadLE(FileCursor& c, int n) {
  if (!Take(c, n)) return 0;
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t(c.in[c.pos + i]) << (8 * i);
  c.pos += n;
  return v;
}

uint8_t ReadByte(FileCursor& c) { return uint8_t(ReadLE(c, 1)); }
// The cast to the unsigned type of the same width comes first, so that the stored sign bit becomes
// the sign: FF FF reads as -1.
int16_t ReadInt16(FileCursor& c) { return int16_t(uint16_t(ReadLE(c, 2))); }
int32_t ReadInt32(FileCursor& c) { return int32_t(uint32_t(ReadLE(c, 4))); }
// A value that is not finite is still returned; the flag it leaves makes DecodeGameFile refuse the
// image at the end.
double ReadDouble(FileCursor& c) {
  uint64_t bits = ReadLE(c, 8);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  if (!std::isfinite(d)) c.nonFinite = true;
  return d;
}
void ReadVec3(FileCursor& c, double* v) {
  for (int i = 0; i < 3; ++i) v[i] = ReadDouble(c);
}
void Skip(FileCursor& c, size_t n) {
  if (Take(c, n)) c.pos += n;
}
// For example, a stored 98304 with a divisor of 65536 gives 1.5.
double ReadFixed(FileCursor& c, double divisor) { return ReadInt32(c) / divisor; }

// How an image stores its records: format 2 of a version, with doubles, or the legacy form,
// whose records are laid out as those of version 0 but hold 32-bit fixed-point numbers (units
// and fractions in 2^30ths, lengths, speeds and angles in 65536ths).
struct RecordForm {
  // Legacy images carry version 0 here. Fields added by a later version therefore never occur in
  // fixed point, and their readers can call ReadDouble directly.
  int version;
  bool fixedPoint;
};
double ReadNumber(FileCursor& c, const RecordForm& form, double divisor) {
  return form.fixedPoint ? ReadFixed(c, divisor) : ReadDouble(c);
}
double ReadUnit(FileCursor& c, const RecordForm& form) { return ReadNumber(c, form, FIXED_UNIT); }
double ReadLength(FileCursor& c, const RecordForm& form) { return ReadNumber(c, form, FIXED_LENGTH); }
void ReadNumbers(FileCursor& c, const RecordForm& form, double divisor, double* v, int count) {
  for (int i = 0; i < count; ++i) v[i] = ReadNumber(c, form, divisor);
}
void ReadUnitVec3(FileCursor& c, const RecordForm& form, double* v) { ReadNumbers(c, form, FIXED_UNIT, v, 3); }
void ReadLengthVec3(FileCursor& c, const RecordForm& form, double* v) {
  ReadNumbers(c, form, FIXED_LENGTH, v, 3);
}
// All 7 bytes are read before f is looked at, so a null f drops the frame and still leaves the
// cursor on the next one.
void ReadBowlliardsFrame(FileCursor& c, BowlliardsFrame* f) {
  int16_t score = ReadInt16(c);
  uint8_t rolls[3] = {ReadByte(c), ReadByte(c), ReadByte(c)};
  uint8_t marks = ReadByte(c);
  uint8_t last = ReadByte(c);
  if (!f) return;
  f->score = score;
  std::memcpy(f->rolls, rolls, sizeof rolls);
  f->marks = marks;
  f->spare = last;
}
// Player ids are not part of the image: the node starts with -1 and RebuildTournamentIds fills it
// in once the names are in place.
void ReadTournamentNode(FileCursor& c, int version, TournamentNode* n) {
  n->playerId = -1;
  n->opponentIndex = ReadInt32(c);
  n->score = ReadInt32(c);
  n->handicap = version >= V_NODE_HANDICAP ? ReadInt32(c) : -1;
}

// The counterpart of ReadLE. When the room runs out nothing is written, not even part of the
// value, and the mark that stays behind makes EncodeGameFile return 0.
void WriteLE(FileCursor& c, uint64_t v, int n) {
  if (!Take(c, n)) return;
  for (int i = 0; i < n; ++i) c.out[c.pos + i] = uint8_t(v >> (8 * i));
  c.pos += n;
}
void WriteByte(FileCursor& c, uint8_t v) { WriteLE(c, v, 1); }
void WriteInt16(FileCursor& c, int16_t v) { WriteLE(c, uint16_t(v), 2); }
void WriteInt32(FileCursor& c, int32_t v) { WriteLE(c, uint32_t(v), 4); }
void WriteDouble(FileCursor& c, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  WriteLE(c, bits, 8);
}
void WriteVec3(FileCursor& c, const double* v) {
  for (int i = 0; i < 3; ++i) WriteDouble(c, v[i]);
}
void WriteQuat(FileCursor& c, const double* q) {
  for (int i = 0; i < 4; ++i) WriteDouble(c, q[i]);
}
void WriteBytes(FileCursor& c, const void* p, size_t n) {
  if (!Take(c, n)) return;
  std::memcpy(c.out + c.pos, p, n);
  c.pos += n;
}
void WriteBowlliardsFrame(FileCursor& c, const BowlliardsFrame& f) {
  WriteInt16(c, f.score);
  for (uint8_t r : f.rolls) WriteByte(c, r);
  WriteByte(c, f.marks);
  WriteByte(c, f.spare);
}
void WriteTournamentNode(FileCursor& c, const TournamentNode& n) {
  WriteInt32(c, n.opponentIndex);
  WriteInt32(c, n.score);
  WriteInt32(c, n.handicap);
}

// ---- writing ------------------------------------------------------------------------------

void WriteStateSection(FileCursor& c) {
  // The order and widths must agree with what ReadStateSection reads for the newest version. A
  // field added or widened here needs a new version, a branch in the reader and its own entry in
  // kPlayModeOffset.
  const MatchState& m = matchState;
  // Only the viewing distances of the player at the table are stored, and CheckState gives them to
  // both players on loading. The mask keeps the index at 0 or 1.
  int me = m.currentPlayer & 1;
  WriteVec3(c, m.cueSide);
  WriteVec3(c, m.cueUp);
  WriteVec3(c, m.cueBack);
  WriteVec3(c, m.aimDirection);
  WriteDouble(c, m.tipOffsetX);
  WriteDouble(c, m.tipOffsetY);
  WriteDouble(c, m.cueDistance);
  WriteDouble(c, m.cueElevation);
  WriteDouble(c, m.wantedElevation);
  WriteDouble(c, m.tipDepth);
  WriteDouble(c, m.strokeSpeed);
  WriteByte(c, m.currentPlayer);
  WriteByte(c, m.breakingPlayer);
  for (int16_t s : m.scoreboard) WriteInt16(c, s);
  WriteByte(c, m.shotOutcome);
  WriteByte(c, m.outcomeReason);
  WriteByte(c, m.shotFlags);
  WriteByte(c, m.lowGroupOwner);
  WriteInt32(c, m.pocketedMask);
  WriteInt16(c, m.rackSpotFlags);
  WriteVec3(c, m.rerackCueBallPosition);
  WriteVec3(c, m.rerackBallPosition);
  WriteVec3(c, m.aimView.target);
  WriteVec3(c, m.aimView.negRight);
  WriteVec3(c, m.aimView.negUp);
  WriteVec3(c, m.aimView.negForward);
  WriteDouble(c, m.aimView.centreX);
  WriteDouble(c, m.aimView.centreY);
  WriteDouble(c, m.aimView.distance[me]);
  WriteVec3(c, m.lineUpView.negRight);
  WriteVec3(c, m.lineUpView.negUp);
  WriteVec3(c, m.lineUpView.negForward);
  WriteDouble(c, m.lineUpView.centreX);
  WriteDouble(c, m.lineUpView.centreY);
  WriteDouble(c, m.lineUpView.distance[me]);
  WriteInt16(c, m.resumeState);
  WriteByte(c, m.mouseModifier);
  WriteByte(c, m.ballOn);
  WriteByte(c, m.freeBall);
  // The cast keeps all 16 bits; the reader goes back through uint16_t, so a mask with its top bit
  // set, such as 0x8001, comes back unchanged.
  WriteInt16(c, int16_t(m.ruleBallMask));
  WriteInt16(c, int16_t(m.creditedBalls[0]));
  WriteInt16(c, int16_t(m.creditedBalls[1]));
  WriteByte(c, m.onePocketPockets[0]);
  WriteByte(c, m.onePocketPockets[1]);
  WriteByte(c, m.ballsOwed[0]);
  WriteByte(c, m.ballsOwed[1]);
  for (const auto& player : m.bowlliardsFrames)
    for (const BowlliardsFrame& f : player) WriteBowlliardsFrame(c, f);
  WriteByte(c, m.extensionsLeft[0]);
  WriteByte(c, m.extensionsLeft[1]);
}

// All GAME_FILE_BALLS records are written whatever the game, which keeps the section's length
// fixed and with it the offset of the play mode behind it.
void WriteBallSection(FileCursor& c) {
  for (int i = 0; i < GAME_FILE_BALLS; ++i) {
    const TableBall& b = simState.balls[i];
    WriteVec3(c, b.pos);
    WriteQuat(c, b.orient);
    WriteByte(c, b.colour);
    WriteByte(c, b.pattern);
    WriteByte(c, b.phase);
    WriteByte(c, b.changed);
  }
}

void WriteName(FileCursor& c, const char* name) {
  // The first 32 bytes of the 64-byte name, zero-filled behind its end.
  char field[GAME_FILE_NAME_BYTES] = {};
  // A name of 32 bytes or more fills the field and leaves no zero byte at its end; ReadNames adds
  // one after the field.
  size_t len = strnlen(name, GAME_FILE_NAME_BYTES);
  std::memcpy(field, name, len);
  WriteBytes(c, field, GAME_FILE_NAME_BYTES);
}

void WriteMatchSection(FileCursor& c) {
  WriteInt16(c, simState.gameType);
  // This word has to stay directly behind the game type: PlayModeWordAt fetches it by its offset
  // before any section is decoded.
  WriteInt16(c, rulesState.playMode);
  WriteInt32(c, rulesState.eightBallRules);
  WriteInt16(c, rulesState.currentOpponent);
  WriteDouble(c, gameState.hitForce);
  WriteInt16(c, int16_t(gameState.selectedBall));
  WriteInt16(c, gameState.modeStateWord);
  WriteInt16(c, gameState.playStateWord);
  WriteName(c, playersState.primaryPlayerName);
  WriteName(c, playersState.secondaryPlayerName);
  WriteInt32(c, tableState.tableProps.preset);
  WriteInt32(c, tableState.tableProps.tableSpeedSlider);
  WriteInt32(c, tableState.tableProps.railSpeedSlider);
  WriteInt32(c, tableState.tableProps.pocketSizeSlider);
  WriteInt32(c, tableState.tableProps.pocketCutSlider);
  WriteInt32(c, tableState.tableKind);
  WriteInt16(c, int16_t(GetShotClockLimit()));
  uint8_t extensions = 0;
  int16_t seconds = 0;
  GetShotClockExtensions(&extensions, &seconds);
  WriteByte(c, extensions);
  WriteInt16(c, seconds);
}

void WriteTournamentSection(FileCursor& c) {
  WriteByte(c, tournamentState.tournamentF);
  // Without a tournament the flag byte is the whole section, and the reader stops there too.
  if (!tournamentState.tournamentF) return;
  int n = tournamentState.tournamentPlayerCount;
  // The reader refuses any other count, so an odd value is written as the full bracket to keep the
  // image loadable.
  if (n != 4 && n != 8 && n != TOURNAMENT_MAX_PLAYERS) n = TOURNAMENT_MAX_PLAYERS;
  WriteInt16(c, int16_t(n));
  WriteInt16(c, tournamentState.tournamentHumanLeaf);
  WriteInt16(c, tournamentState.tournamentCurrentNode);
  WriteInt16(c, tournamentState.tournamentOpposingNode);
  // The bracket is a binary tree in an array: node 1 is the root, node i has the parent i / 2, and
  // the leaves are n to 2n - 1. With 8 players that makes nodes 1 to 15, the leaves being 8 to 15.
  // Slot 0 is not stored.
  for (int i = 1; i < 2 * n; ++i) WriteTournamentNode(c, tournamentState.tournamentBracket[i]);
}

// ---- reading ------------------------------------------------------------------------------

bool IsPhase(uint8_t p) {
  return p == 0 || p == PHASE_REST || p == PHASE_SPINNING || p == PHASE_ROLLING ||
         p == PHASE_SLIDING || p == PHASE_OFF_TABLE || p == PHASE_AIRBORNE;
}
// While no opponents are loaded there is no count to check against, so indexes up to 255 pass.
int OpponentIndexMax() { return opponentState.opponentCount > 0 ? opponentState.opponentCount : MAX_OPPONENT_INDEX; }

// A ball lies on or near the table or at the off-table spot (100 units out); its orientation is
// a unit quaternion, which the legacy fixed point cannot even store beyond 2. Values far outside
// that are damage, and would send the cameras and the simulation off to infinity.
constexpr double BALL_COORD_LIMIT = 1000.0;
constexpr double BALL_ORIENT_LIMIT = 2.0;
bool BallInReach(const TableBall& b) {
  // A NaN would pass these comparisons; the nonFinite mark of the cursor is what catches it.
  for (double v : b.pos)
    if (std::fabs(v) > BALL_COORD_LIMIT) return false;
  for (double q : b.orient)
    if (std::fabs(q) > BALL_ORIENT_LIMIT) return false;
  return true;
}

// The record starts as a copy of matchStateBackup, so these fields must be set when an old image
// lacks them; otherwise they would keep the values of the running game.
void SetRuleFieldDefaults(MatchState& m) {
  m.mouseModifier = 0;
  m.ballOn = NO_BALL;
  m.freeBall = NO_BALL;
  m.ruleBallMask = 0;
  m.creditedBalls[0] = m.creditedBalls[1] = 0;
  m.onePocketPockets[0] = 2;
  m.onePocketPockets[1] = 3;
}

// Checks common to both forms, after the fields are read.
// Every value of the state section is a unit vector's component, a fraction, or a length, angle
// or speed of table size. The limit is what the legacy fixed point can hold; anything beyond is
// damage that would leave the cameras and the cue somewhere at infinity.
constexpr double STATE_VALUE_LIMIT = 32768.0;
// Compares magnitudes, so the limit itself passes on both sides. As with the balls, a NaN is left
// to the cursor's nonFinite mark.
bool AllWithin(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (std::fabs(v[i]) > STATE_VALUE_LIMIT) return false;
  return true;
}
// The two distances come as arguments because at this point they are not yet in m: CheckState
// stores them after this test has passed.
bool StateInReach(const MatchState& m, double firstDistance, double secondDistance) {
  const double* vectors[] = {m.cueSide,           m.cueUp,              m.cueBack,
                             m.aimDirection,      m.rerackCueBallPosition, m.rerackBallPosition,
                             m.aimView.target,    m.aimView.negRight,   m.aimView.negUp,
                             m.aimView.negForward, m.lineUpView.negRight, m.lineUpView.negUp,
                             m.lineUpView.negForward};
  for (const double* v : vectors)
    if (!AllWithin(v, 3)) return false;
  const double values[] = {m.tipOffsetX,   m.tipOffsetY,       m.cueDistance,      m.cueElevation,
                           m.wantedElevation, m.tipDepth,       m.strokeSpeed,      m.aimView.centreX,
                           m.aimView.centreY, m.lineUpView.centreX, m.lineUpView.centreY, firstDistance,
                           secondDistance};
  // The count must follow the array above; a value added there without raising it would go
  // unchecked.
  return AllWithin(values, 13);
}

// Values out of reach refuse the image, while an odd resume state or a missing second distance is
// repaired. Changes to m before a refusal do no harm, since m belongs to the decoder's local
// record.
bool CheckState(MatchState& m, double firstDistance, double secondDistance) {
  if (!StateInReach(m, firstDistance, secondDistance)) return false;
  if (m.resumeState != 1 && m.resumeState != RESUME_AIM) m.resumeState = RESUME_AIM;
  // A second distance of zero would put the eye on the target, so the first distance is used
  // instead.
  if (secondDistance == 0.0) secondDistance = firstDistance;
  m.aimView.distance[0] = m.aimView.distance[1] = firstDistance;
  m.lineUpView.distance[0] = m.lineUpView.distance[1] = secondDistance;
  return true;
}

// The first saved view stands in for the second where an image has none.
void CopySecondViewFromFirst(MatchState& m) {
  // The distance is not copied here: the reader starts secondDistance at firstDistance, and
  // CheckState puts both in place.
  std::memcpy(m.lineUpView.negRight, m.aimView.negRight, sizeof m.lineUpView.negRight);
  std::memcpy(m.lineUpView.negUp, m.aimView.negUp, sizeof m.lineUpView.negUp);
  std::memcpy(m.lineUpView.negForward, m.aimView.negForward, sizeof m.lineUpView.negForward);
  m.lineUpView.centreX = m.aimView.centreX;
  m.lineUpView.centreY = m.aimView.centreY;
}

// Reads the fields in stored order, since the cursor can only go forward; a field missing from the
// image's version gets a default or a copy of a related one. Reads past the end give zeros without
// stopping, so a true result does not yet mean that the image was complete.
bool ReadStateSection(FileCursor& c, const RecordForm& form, MatchState& m) {
  const int version = form.version;
  ReadUnitVec3(c, form, m.cueSide);
  ReadUnitVec3(c, form, m.cueUp);
  ReadUnitVec3(c, form, m.cueBack);
  ReadUnitVec3(c, form, m.aimDirection);
  m.tipOffsetX = ReadLength(c, form);
  m.tipOffsetY = ReadLength(c, form);
  m.cueDistance = ReadLength(c, form);
  // The legacy form keeps the elevation in 65536ths of a right angle.
  m.cueElevation = form.fixedPoint ? ReadFixed(c, FIXED_LENGTH) * FIXED_RIGHT_ANGLE : ReadDouble(c);
  // Older images have one elevation, which then serves as the wanted one too.
  m.wantedElevation = version >= V_WANTED_ELEVATION ? ReadDouble(c) : m.cueElevation;
  m.tipDepth = ReadLength(c, form);
  m.strokeSpeed = ReadLength(c, form);
  m.currentPlayer = ReadByte(c);
  m.breakingPlayer = ReadByte(c);
  for (int16_t& s : m.scoreboard) s = ReadInt16(c);
  m.shotOutcome = ReadByte(c);
  m.outcomeReason = ReadByte(c);
  m.shotFlags = ReadByte(c);
  m.lowGroupOwner = ReadByte(c);
  m.pocketedMask = version >= V_POCKET_MASK_32 ? ReadInt32(c) : ReadInt16(c);
  m.rackSpotFlags = ReadInt16(c);
  ReadLengthVec3(c, form, m.rerackCueBallPosition);
  ReadLengthVec3(c, form, m.rerackBallPosition);
  ReadLengthVec3(c, form, m.aimView.target);
  ReadUnitVec3(c, form, m.aimView.negRight);
  ReadUnitVec3(c, form, m.aimView.negUp);
  ReadUnitVec3(c, form, m.aimView.negForward);
  m.aimView.centreX = ReadUnit(c, form);
  m.aimView.centreY = ReadUnit(c, form);
  double firstDistance = ReadLength(c, form);
  double secondDistance = firstDistance;
  if (version >= V_SECOND_VIEW) {
    ReadVec3(c, m.lineUpView.negRight);
    ReadVec3(c, m.lineUpView.negUp);
    ReadVec3(c, m.lineUpView.negForward);
    m.lineUpView.centreX = ReadDouble(c);
    m.lineUpView.centreY = ReadDouble(c);
    secondDistance = ReadDouble(c);
  } else {
    CopySecondViewFromFirst(m);
  }
  m.resumeState = ReadInt16(c);
  if (version >= V_RULE_FIELDS) {
    m.mouseModifier = ReadByte(c);
    m.ballOn = ReadByte(c);
    m.freeBall = ReadByte(c);
    m.ruleBallMask = uint16_t(ReadInt16(c));
    m.creditedBalls[0] = uint16_t(ReadInt16(c));
    m.creditedBalls[1] = uint16_t(ReadInt16(c));
    m.onePocketPockets[0] = ReadByte(c);
    m.onePocketPockets[1] = ReadByte(c);
  } else {
    SetRuleFieldDefaults(m);
  }
  if (version >= V_BALLS_OWED) {
    m.ballsOwed[0] = ReadByte(c);
    m.ballsOwed[1] = ReadByte(c);
  } else {
    m.ballsOwed[0] = m.ballsOwed[1] = 0;
  }
  if (version >= V_BOWLLIARDS) {
    // Versions 11 to 15 hold more frames than the record keeps. The surplus goes to a null frame,
    // which moves the cursor on, so that the second player's frames start at the right byte.
    int stored = version >= V_BOWLLIARDS_13 ? BOWLLIARDS_FRAMES : OLD_BOWLLIARDS_FRAMES;
    for (auto& player : m.bowlliardsFrames)
      for (int f = 0; f < stored; ++f)
        ReadBowlliardsFrame(c, f < BOWLLIARDS_FRAMES ? &player[f] : nullptr);
  }
  if (version >= V_EXTENSIONS) {
    m.extensionsLeft[0] = ReadByte(c);
    m.extensionsLeft[1] = ReadByte(c);
  } else {
    m.extensionsLeft[0] = m.extensionsLeft[1] = 0;
  }
  // A negative fixed-point elevation is damage; a double one is left to the range checks.
  if (form.fixedPoint && m.cueElevation < 0) return false;
  return CheckState(m, firstDistance, secondDistance);
}

// The caller sets fileBallCount from the version beforehand. The first bad ball ends the reading,
// since one is enough to refuse the image.
bool ReadBallSection(FileCursor& c, const RecordForm& form, GameFile& f) {
  for (int i = 0; i < f.fileBallCount; ++i) {
    TableBall& b = f.balls[i];
    ReadLengthVec3(c, form, b.pos);
    ReadNumbers(c, form, FIXED_UNIT, b.orient, 4);
    b.colour = ReadByte(c);
    b.pattern = ReadByte(c);
    b.phase = ReadByte(c);
    b.changed = ReadByte(c);
    if (!IsPhase(b.phase) || !BallInReach(b)) return false;
  }
  return true;
}

// With keep off, the names are stepped over and namesPresent stays 0, which tells ApplyGameFile to
// leave the names of the running game alone.
void ReadNames(FileCursor& c, GameFile& f, bool keep) {
  for (auto& name : f.names) {
    if (!Take(c, GAME_FILE_NAME_BYTES)) return;
    if (keep) {
      std::memcpy(name, c.in + c.pos, GAME_FILE_NAME_BYTES);
      // The stored field may be full, with no zero byte of its own; this one goes behind its 32
      // bytes.
      name[GAME_FILE_NAME_BYTES] = '\0';
    }
    c.pos += GAME_FILE_NAME_BYTES;
  }
  f.namesPresent = keep ? 1 : 0;
}

// Checks shared by both forms of the match section; the ranges of the match state and its
// settings are those that every match keeps to, remote play included.
bool CheckMatchFields(const GameFile& f) {
  if (!std::isfinite(f.hitForce) || std::fabs(f.hitForce) > STATE_VALUE_LIMIT) return false;
  const MatchSettings settings{f.gameType,  f.eightBallRules, f.tableKind,
                               f.props,     f.shotClockLimit, f.extensionSeconds};
  if (MatchStateRangeError(f.state, f.gameType) || MatchSettingsRangeError(settings)) return false;
  // Both ends are allowed: -1 and the highest index itself.
  if (f.currentOpponent < -1 || f.currentOpponent > OpponentIndexMax()) return false;
  // The number serves as a ball slot, so it must lie below BALL_SLOTS.
  if (f.selectedBall < 0 || f.selectedBall >= BALL_SLOTS) return false;
  if (f.playStateWord < 0 || f.playStateWord > MAX_PLAY_STATE_WORD || f.modeStateWord < 0)
    return false;
  return true;
}

bool ReadMatchSection(FileCursor& c, const RecordForm& form, GameFile& f, bool snapshot) {
  const int version = form.version;
  f.gameType = ReadInt16(c);
  int16_t storedMode = ReadInt16(c);  // the mode to play in is decided before the sections
  f.eightBallRules = version >= V_EIGHT_BALL_RULES ? ReadInt32(c) : 0;
  f.currentOpponent = ReadInt16(c);
  f.hitForce = ReadLength(c, form);
  f.selectedBall = ReadInt16(c);
  f.modeStateWord = ReadInt16(c);
  f.playStateWord = ReadInt16(c);
  // A position file leaves the names shown alone; the snapshot brings back those of its game,
  // and a legacy file always brings its names.
  ReadNames(c, f, form.fixedPoint || snapshot || storedMode != PLAY_TRICK_SHOTS);
  // The settings start as those of the running table. An image without any keeps them all, and one
  // of versions 2 to 14 replaces the preset alone and keeps the sliders.
  f.props = tableState.tableProps;
  // 0 means that no table settings were stored, 1 the older block of which the preset at most is
  // used, and 2 the preset with its four sliders.
  f.propsStored = 0;
  if (version >= V_TABLE_PROPS) {
    f.props.preset = ReadInt32(c);
    f.props.tableSpeedSlider = ReadInt32(c);
    f.props.railSpeedSlider = ReadInt32(c);
    f.props.pocketSizeSlider = ReadInt32(c);
    f.props.pocketCutSlider = ReadInt32(c);
    f.propsStored = 2;
  } else if (version >= V_TABLE_SETTINGS) {
    // The old block is not interpreted, but its bytes must be passed to reach the fields behind
    // it.
    Skip(c, OLD_TABLE_SETTINGS_BYTES);
    f.props.preset = version >= V_TABLE_PRESET ? ReadInt32(c) : 0;
    f.propsStored = 1;
  }
  // Images from before the table kind was stored get the kind that goes with their game: the
  // snooker table for snooker, the other one for the rest.
  f.tableKind = version >= V_TABLE_KIND ? ReadInt32(c)
                                        : (f.gameType == GAME_SNOOKER ? TABLE_SNOOKER : TABLE_CHAMP_POOL);
  f.shotClockLimit = version >= V_SHOT_CLOCK ? ReadInt16(c) : 0;
  f.shotClockExtensions = 0;
  f.extensionSeconds = 0;
  if (version >= V_EXTENSIONS) {
    f.shotClockExtensions = ReadByte(c);
    f.extensionSeconds = ReadInt16(c);
  }
  // The checks come last because they compare fields with one another, such as the match state
  // from an earlier section with the game type read here.
  return CheckMatchFields(f);
}

// An image too old for tournaments leaves tournamentStored at 0, and ApplyGameFile then does not
// touch the running tournament. A stored flag of 0 is different: it does end one.
bool ReadTournamentSection(FileCursor& c, int version, GameFile& f) {
  f.tournamentStored = version >= V_TOURNAMENT;
  if (!f.tournamentStored) return true;
  f.tournamentF = ReadByte(c);
  if (!f.tournamentF) return true;
  int n = f.tournamentPlayerCount = ReadInt16(c);
  f.tournamentHumanLeaf = ReadInt16(c);
  f.tournamentCurrentNode = ReadInt16(c);
  f.tournamentOpposingNode = ReadInt16(c);
  // The count is checked before the loop, since it sets how many nodes are written into the fixed
  // array.
  if (n != 4 && n != 8 && n != TOURNAMENT_MAX_PLAYERS) return false;
  // The human player sits on a leaf, so with 8 players the number must be 8 to 15; the two playing
  // nodes below may be any from 1 to 15.
  if (f.tournamentHumanLeaf < n || f.tournamentHumanLeaf >= 2 * n) return false;
  if (f.tournamentCurrentNode < 1 || f.tournamentCurrentNode >= 2 * n) return false;
  if (f.tournamentOpposingNode < 1 || f.tournamentOpposingNode >= 2 * n) return false;
  // Nodes beyond a small bracket are not in the image; they are cleared so that ApplyGameFile,
  // which copies the whole array, brings in no leftovers.
  for (TournamentNode& node : f.nodes) node = TournamentNode{-1, -1, -1, -1};
  for (int i = 1; i < 2 * n; ++i) {
    TournamentNode& node = f.nodes[i];
    ReadTournamentNode(c, version, &node);
    // Stored opponent indexes count from 1, and -1 marks a node without one. Zero is neither and
    // refuses the image.
    bool roster = node.opponentIndex >= 1 && node.opponentIndex <= OpponentIndexMax();
    if (node.opponentIndex != -1 && !roster) return false;
    if (node.score < -2 || node.handicap < -1) return false;
  }
  return true;
}

// Looks into the raw bytes without a cursor, because the mode decides whether the image is decoded
// at all. When the word would reach past the end, present is false and the 0 returned means
// nothing.
int16_t PlayModeWordAt(const uint8_t* data, size_t size, int offset, bool* present) {
  size_t at = size_t(GAME_FILE_STATE_OFFSET) + size_t(offset);
  *present = at + 2 <= size;
  return *present ? int16_t(uint16_t(data[at] | data[at + 1] << 8)) : 0;
}

// Rebuilds the bracket's player ids from the loaded names and roster indexes.
void RebuildTournamentIds(const GameFile& f) {
  // The loaded names must already be in playersState, because the human player's id is looked up
  // by the primary name.
  int n = f.tournamentPlayerCount;
  int human = AddPlayer(playersState.primaryPlayerName, PLAYER_KIND_HUMAN);
  for (int i = 1; i < 2 * n; ++i) {
    TournamentNode& node = tournamentState.tournamentBracket[i];
    node.playerId = -1;
    if (node.opponentIndex >= 1) {
      // The bracket counts opponents from 1 and the roster from 0, so a stored 1 asks for entry 0.
      const char* name = OpponentName(node.opponentIndex - 1);
      if (name && name[0]) node.playerId = AddPlayer(name, PLAYER_KIND_COMPUTER);
    }
  }
  int leaf = f.tournamentHumanLeaf;
  tournamentState.tournamentBracket[leaf].playerId = human;
  // A straight-pool match is one game to the points goal, and its nodes hold the points.
  int16_t goal = f.gameType == GAME_STRAIGHT_POOL ? f.state.scoreboard[SCORE_POINTS_GOAL] : f.state.scoreboard[SCORE_GAMES_PER_MATCH];
  // Climbs from the human's leaf as long as he won. In a bracket of 8 a human on leaf 9 meets node
  // 8 (9 ^ 1), and the winner moves to node 4 (9 >> 1). With a goal of 3, scores of 3 to 1 put his
  // id into node 4, and the test goes on with 4 against 5. The first match not won ends the climb.
  for (int node = leaf; node > 1; node >>= 1) {
    if (tournamentState.tournamentBracket[node].score < goal || tournamentState.tournamentBracket[node ^ 1].score >= goal) break;
    tournamentState.tournamentBracket[node >> 1].playerId = human;
  }
}

int ShowFileDialogDefault(int dialogId, const char* text) {
  return text ? ShowAckDialogText(dialogId, text) : ShowAckDialog(dialogId);
}

constexpr char SAVE_FAILED_TEXT[] = "File Save Operation Failed";

}  // namespace

// Saving and loading show their boxes through this pointer, so replacing it takes over all of
// them.
int (*gameFileDialog)(int dialogId, const char* text) = ShowFileDialogDefault;

// Returns 1 when a file of the stored mode may be loaded now, and puts the mode to play on in into
// accepted; on 0, accepted is not written. Outside remote play a remote game goes on as one for
// two players, since there is no other side connected to it.
int CheckFilePlayMode(const uint8_t* data, size_t size, int offset, int16_t* accepted) {
  bool present = false;
  int16_t word = PlayModeWordAt(data, size, offset, &present);
  if (!present) return 0;
  if (word == rulesState.playMode) {
    *accepted = word;
    return 1;
  }
  // During remote play a two-player game is the only other kind let in, and the session stays
  // remote. Practice or computer games have no second person to hand to the other side.
  if (rulesState.playMode == PLAY_REMOTE) {
    if (word != PLAY_TWO_PLAYERS) return 0;
    *accepted = PLAY_REMOTE;
    return 1;
  }
  *accepted = word == PLAY_REMOTE ? int16_t(PLAY_TWO_PLAYERS) : word;
  return 1;
}

// Writes the live game into out and returns the number of bytes, or 0 when capacity is too small;
// out may then hold part of an image and must not be used.
size_t EncodeGameFile(uint8_t* out, size_t capacity) {
  FileCursor c;
  c.out = out;
  c.size = capacity;
  WriteLE(c, GAME_FILE_WORD, 4);
  // The text fills the space between the leading word and the state section, so its size and
  // GAME_FILE_STATE_OFFSET have to be changed together.
  WriteBytes(c, shellState.dialogText, GAME_FILE_TEXT_SIZE);
  WriteStateSection(c);
  WriteBallSection(c);
  WriteMatchSection(c);
  WriteTournamentSection(c);
  return c.overrun ? 0 : c.pos;
}

// Builds the whole result in a local record and copies it to out at the very end, so out is
// unchanged on failure. The globals are read for defaults and limits but not changed;
// ApplyGameFile does that.
GameFileDecodeResult DecodeGameFile(const uint8_t* data, size_t size, int snapshot, GameFile* out) {
  if (!data || !out || size < 4) return GAME_FILE_BAD;
  GameFile f{};
  // Fields that an older version does not store keep these starting values unless a reader sets
  // them.
  f.state = rulesState.matchStateBackup;
  for (int i = 0; i < BALL_SLOTS; ++i) f.balls[i] = rulesState.savedBalls[i];
  uint32_t word = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                  uint32_t(data[3]) << 24;
  // The low half is the format and the high half the version: the bytes 02 00 10 00 make
  // 0x00100002, format 2 of version 16.
  f.format = int(word & 0xffff);
  f.version = int(word >> 16);
  bool legacy = f.format != GAME_FILE_FORMAT;
  if (legacy) {
    // Legacy images have no format word to know them by, so the exact file size is their mark; any
    // other unknown format is refused here.
    if (size != size_t(GAME_FILE_LEGACY_SIZE)) return GAME_FILE_BAD;
    f.format = 0;
    f.version = 0;
  } else if (f.version > GAME_FILE_VERSION) {
    return GAME_FILE_BAD;
  }
  // Newer versions were turned away above, so the version is a valid index into the table.
  int modeOffset = legacy ? LEGACY_PLAY_MODE_OFFSET : kPlayModeOffset[f.version];
  bool present = false;
  int16_t word16 = PlayModeWordAt(data, size, modeOffset, &present);
  // A damaged mode is reported as a bad image before the mode is compared, so the user is not told
  // of a wrong file type.
  if (!present || word16 < 0 || word16 > MAX_PLAY_MODE) return GAME_FILE_BAD;
  // A snapshot returns to its own mode, whatever is being played; a file has to suit the present
  // mode.
  if (snapshot) {
    f.playMode = word16;
  } else if (!CheckFilePlayMode(data, size, modeOffset, &f.playMode)) {
    return GAME_FILE_WRONG_MODE;
  }

  FileCursor c;
  c.in = data;
  c.size = size;
  c.pos = GAME_FILE_STATE_OFFSET;
  // The legacy form reads as version 0 (16 balls, no tournament) in fixed point.
  const RecordForm form{f.version, legacy};
  // Set before the sections are read, because ReadBallSection takes its loop count from it.
  f.fileBallCount = f.version < V_22_BALLS ? POOL_BALLS : GAME_FILE_BALLS;
  // The sections are read from left to right in their stored order, and the first failure skips
  // the rest.
  bool ok = ReadStateSection(c, form, f.state) && ReadBallSection(c, form, f) &&
            ReadMatchSection(c, form, f, snapshot != 0) && ReadTournamentSection(c, f.version, f);
  // Reads past the end give zeros, which can pass the range checks, so a short image is recognised
  // by the cursor's mark alone.
  if (!ok || c.overrun || c.nonFinite) return GAME_FILE_BAD;
  // The slots behind the stored balls still hold copies of savedBalls; off the table they take no
  // part in the loaded game.
  for (int i = f.fileBallCount; i < BALL_SLOTS; ++i) f.balls[i].phase = PHASE_OFF_TABLE;
  *out = f;
  return GAME_FILE_OK;
}

// Expects a record that DecodeGameFile has accepted and checks nothing again. The match state and
// balls go into matchStateBackup and savedBalls, not into the live matchState and simState.balls.
void ApplyGameFile(const GameFile& f, int fromFile) {
  rulesState.matchStateBackup = f.state;
  for (int i = 0; i < BALL_SLOTS; ++i) rulesState.savedBalls[i] = f.balls[i];
  simState.gameType = f.gameType;
  rulesState.playMode = f.playMode;
  rulesState.eightBallRules = f.eightBallRules;
  rulesState.currentOpponent = f.currentOpponent;
  gameState.hitForce = f.hitForce;
  gameState.selectedBall = f.selectedBall;
  gameState.modeStateWord = f.modeStateWord;
  gameState.playStateWord = f.playStateWord;
  // The names go in before the tournament, because RebuildTournamentIds looks up the human player
  // by the primary name.
  if (f.namesPresent) {
    CopyPlayerName(playersState.primaryPlayerName, f.names[0]);
    CopyPlayerName(playersState.secondaryPlayerName, f.names[1]);
  }
  SetShotClockLimit(f.shotClockLimit);
  SetShotClockExtensions(f.shotClockExtensions, f.extensionSeconds);
  if (f.tournamentStored) {
    tournamentState.tournamentF = f.tournamentF;
    if (f.tournamentF) {
      tournamentState.tournamentPlayerCount = f.tournamentPlayerCount;
      tournamentState.tournamentHumanLeaf = f.tournamentHumanLeaf;
      tournamentState.tournamentCurrentNode = f.tournamentCurrentNode;
      tournamentState.tournamentOpposingNode = f.tournamentOpposingNode;
      for (int i = 0; i < TOURNAMENT_NODES; ++i) tournamentState.tournamentBracket[i] = f.nodes[i];
      RebuildTournamentIds(f);
      SelectTournamentGameRow();
      // The nodes of such an image came in with a handicap of -1. This runs after the ids are
      // rebuilt, when the bracket is complete.
      if (f.version < V_NODE_HANDICAP) RecomputeTournamentHandicaps();
    }
  }
  simState.ballCount = f.gameType == GAME_SNOOKER ? SNOOKER_BALLS : POOL_BALLS;
  tableState.tableProps = f.props;
  ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                       tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
  if (f.tableKind != tableState.tableKind) {
    tableState.tableKind = f.tableKind;
    LoadTableScene(f.tableKind, 1);
    // The properties were applied above to the table shown until now; the scene just loaded needs
    // them as well.
    ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider,
                         tableState.tableProps.railSpeedSlider, tableState.tableProps.pocketSizeSlider,
                         tableState.tableProps.pocketCutSlider);
  }
  ApplyTableSettings();
  SelectTableMarkings(simState.gameType);
  // A rack loaded from a file does not count for the statistics. LoadGame clears the flag again
  // for an autosave restore, so that step has to come after this one.
  if (fromFile) playersState.statisticsOffF = 1;
}

// SaveAimView comes before the encoding, because the encoder takes the views from matchState.
int WriteGameFile(const char* path, int* error) {
  SaveAimView();
  // The buffer has the size that ReadGameFile reads at most, so whatever can be written can also
  // be read back whole.
  uint8_t image[GAME_FILE_READ_MAX];
  size_t size = EncodeGameFile(image, sizeof image);
  if (size == 0) {
    // The image did not fit, so no system call has set an error; this one gives the caller a
    // reason to show. The file at path has not been touched.
    if (error) *error = EOVERFLOW;
    return 0;
  }
  return WriteFileAtomic(path, image, size, error);
}

// While the balls are moving nothing is saved, and the 0 comes back without a box.
int SaveGame(const char* path) {
  if (simState.shotInProgressF) return 0;
  int error = 0;
  if (WriteGameFile(path, &error)) return 1;
  // The box names the file and the reason; the old file at path is left whole.
  std::string text = std::string(SAVE_FAILED_TEXT) + "\n" + (path ? path : "") + ": " +
                     FileErrorText(error);
  std::fprintf(stderr, "bzparlor: %s\n", text.c_str());
  gameFileDialog(DIALOG_FILE_ERROR, text.c_str());
  return 0;
}

// Returns 1 once the game has been applied. A file that cannot be opened gives 0 without a box,
// and LoadGame shows one; a file of another play mode is named as such here.
int ReadGameFile(const char* path) {
  shellState.snapshotDecodeF = 0;
  std::FILE* fp = path ? std::fopen(path, "rb") : nullptr;
  if (!fp) return 0;
  uint8_t image[GAME_FILE_READ_MAX];
  size_t size = std::fread(image, 1, sizeof image, fp);
  std::fclose(fp);
  GameFile f;
  GameFileDecodeResult r = DecodeGameFile(image, size, 0, &f);
  if (r == GAME_FILE_WRONG_MODE) gameFileDialog(DIALOG_FILE_TYPE_ERROR, nullptr);
  if (r != GAME_FILE_OK) return 0;
  ApplyGameFile(f, 1);
  return 1;
}

// Runs after ApplyGameFile, since it seats the players by the loaded names and play mode. The lock
// is held throughout, so the player records stay in place while their names are copied.
void ResetPlayersAfterLoad() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  switch (rulesState.playMode) {
    case PLAY_TWO_PLAYERS:
      SeatPlayer(playersState.primaryPlayerName, 0, PLAYER_KIND_HUMAN);
      SeatPlayer(playersState.secondaryPlayerName, 1, PLAYER_KIND_HUMAN);
      // The name shown is taken back from the seated record, so that it agrees with the entry
      // under which statistics are kept.
      if (playersState.seats[1].record) CopyPlayerName(playersState.secondaryPlayerName, playersState.seats[1].record->name.c_str());
      break;
    case PLAY_COMPUTER:
      SeatPlayer(playersState.primaryPlayerName, 0, PLAYER_KIND_HUMAN);
      SeatComputerOpponent(rulesState.currentOpponent);
      if (playersState.seats[1].record) CopyPlayerName(playersState.secondaryPlayerName, playersState.seats[1].record->name.c_str());
      break;
    case PLAY_REMOTE:
      // Seat 1 belongs to the connected player and is left as it is; his name replaces the second
      // name from the file.
      SeatPlayer(playersState.primaryPlayerName, 0, PLAYER_KIND_HUMAN);
      if (playersState.seats[1].record) CopyPlayerName(playersState.secondaryPlayerName, playersState.seats[1].record->name.c_str());
      break;
    case PLAY_PRACTICE:
      SeatPlayer(playersState.primaryPlayerName, 0, PLAYER_KIND_HUMAN);
      // Practice has one player, so whoever sat on the second seat before the load must leave it.
      EmptySeat(1);
      break;
    default:
      break;
  }
  // The backup comes last, so that it holds the statistics of the players now seated.
  BackupSeatStatistics();
}

int LoadGame(const char* path) {
  // Asked first, before the checks below can end the call.
  int restore = TakeAutosaveRestore(path);
  if (simState.shotInProgressF) return 0;
  // In remote play a game can be loaded only while player 0 is at the table.
  if (rulesState.playMode == PLAY_REMOTE && matchState.currentPlayer != 0) return 0;
  if (!ReadGameFile(path)) {
    gameFileDialog(DIALOG_FILE_ERROR, nullptr);
    StatusInvalidate();
    return 0;
  }
  // The restore after a crash goes on with the match the autosave was taken of: its rack
  // counts, as it would have without the crash.
  if (restore) playersState.statisticsOffF = 0;
  LoadBallSet();
  // The seats are filled before the menu and status are brought up to date, so both can show the
  // new players.
  ResetPlayersAfterLoad();
  if (rulesState.playMode == PLAY_COMPUTER) gameState.pathPreviewF = 0;
  UpdateMenuBarState();
  StatusInvalidate();
  // The table goes out before the position, and the settings are sent from the globals that the
  // load has just changed.
  Remote_Send_Table_Info();
  int32_t kind = tableState.tableKind;
  Remote_Send_Data(SEND_TABLETYPE, &kind, sizeof kind);
  Remote_Send_Position();
  Remote_Send_Shot_Clock();
  gameState.computerViewSetF = 1;
  simState.rewindUnavailableF = 1;
  gameState.redrawF = 1;
  return 1;
}
