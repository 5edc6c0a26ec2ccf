// Artistic-shot placement: positions typed in the table-grid notation, an optional line-up of
// two balls at a gap, separation of overlapping balls, and the hand-over to the game thread.
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/core.h"
#include "rules/artistic_setup.h"
#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "rules/rules_local.h"
#include "core/core_state.h"

// Centres indexed by ArtisticBall, measured from the middle of the table in ball radii, not
// inches: a distance of 2.0 means two balls touch.
double artisticX[ARTISTIC_BALLS] = {0.0, 0.0, 0.0};
double artisticZ[ARTISTIC_BALLS] = {0.0, 0.0, 0.0};

namespace {

// Six cells make one diamond of 14 inches. ParseTableCoordinate divides by the ball radius to get
// table units.
constexpr double CELL_INCHES = 7.0 / 3.0;
constexpr int CELLS_PER_DIAMOND = 6;
constexpr double MM_PER_INCH = 25.4;
constexpr double TOUCH = 2.0;
// Slightly more than TOUCH, so that rounding cannot leave a separated pair at or below the contact
// limit tested in SeparateArtisticBalls.
constexpr double SEPARATION = 2.00001;
constexpr double GAP_MARGIN = 0.00001;
constexpr double MIN_LENGTH = 1e-12;
// A letter, two column digits, a row digit and a half-cell digit.
constexpr int MAX_TEXT = 5;

// The fallback keeps divisions by the radius valid while the geometry holds none.
double Radius() { return tableState.tableGeometry.ballRadiusInches > 0 ? tableState.tableGeometry.ballRadiusInches : 1.21; }

double Clamp(double v, double limit) {
  if (limit < 0) limit = 0;
  return v > limit ? limit : (v < -limit ? -limit : v);
}

// Keeps a centre within one radius of the cushions.
void KeepInside(int ball) {
  artisticX[ball] = Clamp(artisticX[ball], tableState.tableGeometry.tableHalfWidth - 1.0);
  artisticZ[ball] = Clamp(artisticZ[ball], tableState.tableGeometry.tableHalfLength - 1.0);
}

// Puts `moved` at distance d from `anchor` on the line from the anchor through it. When the two
// centres coincide the line runs along the table towards its centre.
void PlaceAtDistance(int anchor, int moved, double d) {
  double dx = artisticX[moved] - artisticX[anchor];
  double dz = artisticZ[moved] - artisticZ[anchor];
  double len = std::sqrt(dx * dx + dz * dz);
  // No direction can be taken from coincident centres, so a unit step along z replaces it: with
  // the anchor at z = 10 and d = 2, the ball lands at z = 8.
  if (len < MIN_LENGTH) {
    dx = 0.0;
    dz = artisticZ[anchor] > 0 ? -1.0 : 1.0;
    len = 1.0;
  }
  artisticX[moved] = artisticX[anchor] + dx / len * d;
  artisticZ[moved] = artisticZ[anchor] + dz / len * d;
  // Near a cushion this can pull the ball back and shorten the distance just set.
  KeepInside(moved);
}

double CushionDistance(int ball) {
  const double side = tableState.tableGeometry.tableHalfWidth - std::fabs(artisticX[ball]);
  const double end = tableState.tableGeometry.tableHalfLength - std::fabs(artisticZ[ball]);
  return side < end ? side : end;
}

double DistanceSq(int a, int b) {
  const double dx = artisticX[a] - artisticX[b];
  const double dz = artisticZ[a] - artisticZ[b];
  return dx * dx + dz * dz;
}

}  // namespace

// Reads letter A to P, optional column, row 0 to 6 and an optional half-cell digit. Returns 0 on
// bad text and leaves *x and *z untouched.
int ParseTableCoordinate(const char* text, double* x, double* z) {
  if (!text) return 0;
  const size_t n = std::strlen(text);
  if (n < 2 || n > MAX_TEXT) return 0;
  const int letter = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
  if (letter < 0 || letter > 'P' - 'A') return 0;
  int digits[MAX_TEXT];
  const int count = static_cast<int>(n) - 1;
  for (int i = 0; i < count; ++i) {
    const char ch = text[1 + i];
    if (ch < '0' || ch > '9') return 0;
    digits[i] = ch - '0';
  }
  int half = 0;
  int end = count;
  // Rows end at 6, so a last digit of 7, 8 or 9 can only be the half-cell mark. "H1258" gives
  // column 12, row 5, half 8; "A7" has no row left and is refused.
  if (digits[end - 1] >= 7) {
    half = digits[end - 1];
    --end;
  }
  if (end < 1) return 0;
  const int row = digits[end - 1];
  if (row > 6) return 0;
  const int columnDigits = end - 1;
  if (columnDigits > 2) return 0;
  int column = 0;
  for (int i = 0; i < columnDigits; ++i) column = column * 10 + digits[i];
  if (!((column >= 0 && column <= 5) || (column >= 10 && column <= 15))) return 0;

  const double c = CELL_INCHES / Radius();
  const double h = c / 2;
  const double r = c * (row - 1) + h;
  // Columns 6 to 9 do not exist, so 10 to 15 close up to 6 to 11, giving twelve columns.
  const double k = c * (column < 10 ? column : column - 4);
  const double W = tableState.tableGeometry.tableHalfWidth;
  const double L = tableState.tableGeometry.tableHalfLength;
  const int H = 'H' - 'A';
  double px, pz;
  if (letter > H) {
    pz = CELLS_PER_DIAMOND * c * (letter - H) - L - r;
    px = k - W + h;
    // 7 shifts half a cell in x, 9 in z, and 8 in both.
    if (half == 7 || half == 8) px += h;
    if (half == 8 || half == 9) pz -= h;
  } else {
    pz = L - CELLS_PER_DIAMOND * c * (letter + 1) + r;
    px = W - k - h;
    if (half == 7 || half == 8) px -= h;
    if (half == 8 || half == 9) pz += h;
  }
  *x = Clamp(px, W - 1.0);
  *z = Clamp(pz, L - 1.0);
  return 1;
}

void ApplyLineSeparation(int mode, int millimetres) {
  // The gap is between surfaces, so two radii are added: 10 mm at radius 1.21 gives about 2.3254.
  const double d = millimetres / MM_PER_INCH / Radius() + TOUCH + GAP_MARGIN;
  if (mode == ARTISTIC_WHITE_AT_LINE_END) PlaceAtDistance(ARTISTIC_YELLOW, ARTISTIC_WHITE, d);
  if (mode == ARTISTIC_YELLOW_AT_LINE_END) PlaceAtDistance(ARTISTIC_WHITE, ARTISTIC_YELLOW, d);
}

int SeparateArtisticBalls() {
  const int pairs[3][2] = {{ARTISTIC_WHITE, ARTISTIC_YELLOW}, {ARTISTIC_WHITE, ARTISTIC_RED},
                           {ARTISTIC_YELLOW, ARTISTIC_RED}};
  for (const auto& pair : pairs) {
    if (DistanceSq(pair[0], pair[1]) > TOUCH * TOUCH) continue;
    // The ball with more room to its nearest cushion moves away from the other.
    const bool firstMoves = CushionDistance(pair[0]) >= CushionDistance(pair[1]);
    const int moved = firstMoves ? pair[0] : pair[1];
    const int anchor = firstMoves ? pair[1] : pair[0];
    PlaceAtDistance(anchor, moved, SEPARATION);
  }
  // Moving a ball for one pair, or clamping it at a cushion, can bring another pair into contact,
  // so all pairs are tested again. On 0 the positions stay as moved.
  for (const auto& pair : pairs) {
    if (DistanceSq(pair[0], pair[1]) <= TOUCH * TOUCH) return 0;
  }
  return 1;
}

void ApplyArtisticSetup() {
  for (int b = 0; b < ARTISTIC_BALLS; ++b) {
    simState.balls[b].pos[0] = artisticX[b];
    simState.balls[b].pos[1] = 0.0;
    simState.balls[b].pos[2] = artisticZ[b];
    simState.balls[b].phase = PHASE_REST;
    simState.balls[b].changed = 1;
  }
  rulesServices.markSceneDirty();
}
