/*
 * Checks the lookup from numeric ids to the texts shown in the game. A first table samples ids
 * from different ranges and asks two questions of each: which text it gives and whether it exists.
 * A second test asks the same of ids that have no entry. The last goes through a long list of
 * panel texts and compares each id with its own wording, so that a clash between entries shows up
 * as a wrong text. The tests only read the table, so they need no setup and can run in any order.
 */
#include <gtest/gtest.h>


#include "resources/strings.h"

namespace {

// One expected row: the id passed to the lookup and the exact text that must come back, including
// case, punctuation and line breaks.
struct Lookup {
  int id;
  const char* text;
};

// The rows include one-character texts, a backslash and a text of several lines, so a change to
// escaping or to line breaks fails here even when plain words still load.
TEST(StringTable, LooksUpTextsById) {
  const Lookup cases[] = {
      {3, "MATCH OVER"},
      {40010, "MATCH QUIT"},
      {40186, "SCRATCH"},
      {58210, "CUE HIT OBJECT OTHER THAN 1"},
      {105, "Aim/Push Out"},
      {125, "Shark Skins"},
      {58161, "APA"},
      {75, "Arial"},
      {81, "10"},
      // Key names run over the scan codes in ascending order.
      {40052, "Esc"},
      {40092, "`"},
      {40094, "\\"},
      {40102, ","},
      {40134, "KP."},
      {40135, "F11"},
      {40171, "AppMenu"},
      {40177, "Shft"},
      {100,
       "The desktop must be in high color (16bpp) mode to run in a desktop window.\n"
       "Forcing Baizeworks into full screen mode.\n"
       " You can change the color mode using \"Display\" tool in \"Control Panel\"."},
  };
  for (const Lookup& c : cases) {
    // EXPECT_STREQ compares characters, not pointers, so the table is free to keep its texts
    // anywhere. The id is added to the message because a failure inside the loop would not
    // otherwise say which row it belongs to.
    EXPECT_STREQ(LoadStringText(c.id), c.text) << "id " << c.id;
    // The result is compared with 1, so another nonzero value would fail.
    EXPECT_EQ(HasStringText(c.id), 1) << "id " << c.id;
  }
}

TEST(StringTable, UnknownIdGivesEmptyText) {
  // An id without an entry must give an empty string and not a null pointer: EXPECT_STREQ treats
  // null and "" as different.
  EXPECT_STREQ(LoadStringText(4096), "");
  // Together with the empty text this pins down the missing case: HasStringText answers 0 where
  // LoadStringText answers "".
  EXPECT_EQ(HasStringText(4096), 0);
  // A negative id must take the same path as an unknown one, which matters if the lookup ever uses
  // the id as an index.
  EXPECT_STREQ(LoadStringText(-1), "");
}

// Several subsystems add entries to the one table, and a second entry under an id already
// used would hide one of them: every text the panels load comes back under its own id.
TEST(StringTable, EveryPanelTextLooksUpUnderItsOwnId) {
  // Ids must be unique, texts need not be: 7 and 40186 both give "SCRATCH", and 36 and 46 both
  // give "Move Ball". A new panel text belongs in this list under its own id.
  const Lookup cases[] = {
      {3, "MATCH OVER"},
      {6, "GAME OVER"},
      {7, "SCRATCH"},
      {8, "FOUL"},
      {9, "MISCALL"},
      {10, "TURN PASSED"},
      {40010, "MATCH QUIT"},
      {30, "PUSH OUT"},
      {76, "PUSH OUT PASSED"},
      {18, "WINS"},
      {17, "LOSES"},
      {19, "RESIGNS"},
      {20, "LOW BALL NOT HIT FIRST"},
      {21, "RAIL NOT HIT"},
      {22, "CUE + 2 BALLS DID NOT HIT RAILS"},
      {23, "OWN BALL NOT HIT FIRST"},
      {24, "8-BALL NOT HIT FIRST"},
      {65, "BALL NOT HIT"},
      {40186, "SCRATCH"},
      {58124, "BALL HIT OFF TABLE"},
      {58125, "4 BALLS DID NOT HIT RAILS"},
      {58158, "CUE NOT OUT OF KITCHEN"},
      {58163, "BALL NOT BANKED CLEANLY"},
      {58164, "NOT A BANK SHOT"},
      {58178, "RAIL HIT FIRST"},
      {58179, "HEAD OR 2ND BALL NOT HIT"},
      {58171, "2 BALLS DID NOT HIT RAILS"},
      {58180, "EIGHT BALL HIT FIRST"},
      {58191, "NOT A VALID HONOLULU SHOT"},
      {58199, "BALL ON NOT HIT FIRST"},
      {58196, "POTTED BALL NOT BALL ON"},
      {58197, "SNOOKERED BY FREE BALL"},
      {58198, "FREE BALL NOT HIT FIRST"},
      {124, "1 BALL DID NOT HIT RAIL"},
      {58200, "COMPANION BALL NOT POCKETED"},
      {58201, "3 BALL NOT HIT FIRST"},
      {58202, "NOT A CAROM"},
      {58204, "MISCALL ON CUE BALL"},
      {58209, "POINT 90 NOT REACHED EXACTLY"},
      {58210, "CUE HIT OBJECT OTHER THAN 1"},
      {58206, "RED BALL NOT HIT FIRST"},
      {58207, "SHOT CLOCK EXPIRED"},
      {58208, "OPPONENTS BALL POTTED"},
      {31, "Quit"},
      {32, "Reconfigure"},
      {33, "Aim"},
      {34, "Shoot"},
      {35, "View"},
      {36, "Move Ball"},
      {37, "Aim/Ball in Hand"},
      {38, "Undo"},
      {39, "Replay"},
      {40, "New Game"},
      {41, "Play"},
      {42, "Auto Line-Up"},
      {43, "Remote"},
      {44, "Computer"},
      {105, "Aim/Push Out"},
      {45, "Select Ball"},
      {46, "Move Ball"},
      {47, "Raise Butt"},
      {48, "Move Cuetip"},
      {49, "Rotate View"},
      {50, "Zoom View"},
      {51, "Center View"},
      {52, "Vary Hit Force"},
      {53, "Stroke Cue"},
      {54, "Line Up Shot"},
      {55, "Move View Point"},
      {56, "/Fine Tune"},
      {57, "/Amplify"},
      {25, "Practice"},
      {26, "Straight Pool"},
      {27, "8-Ball"},
      {28, "9-Ball"},
      {29, "Rotation"},
      {107, "10-Ball"},
      {108, "6-Ball"},
      {109, "3-Ball"},
      {110, "One Pocket"},
      {111, "Bank Pool"},
      {112, "Fifteen Ball"},
      {113, "Basic Pocket Billiards"},
      {116, "Cowboy"},
      {117, "Honolulu"},
      {118, "Bowlliards"},
      {119, "Cribbage"},
      {120, "Snooker"},
      {121, "3 Cushion Billiards"},
      {122, "1 Cushion Billiards"},
      {123, "4-Ball Demo"},
      {125, "Shark Skins"},
      {58155, "BCA"},
      {58156, "Bar"},
      {58157, "Pub"},
      {58161, "APA"},
      {58, "Points"},
      {115, "Balls"},
      {58150, "Game"},
      {59, "Games"},
      {60, "Fouls"},
      {58154, "Run"},
      {58192, "Break"},
      {58205, "Frame"},
      {114, "Total"},
      {5, "Replay Rate"},
      {63, "Cue Angle"},
      {12, "Player 2"},
      {13, "Remote Side"},
      {15, "Computer Side"},
      {16, "DRAW DECLARED"},
      {58122, "PUSH OUT ACTIVE"},
      {58123, "CALLED SAFETY"},
      {58160, "FREE SHOT"},
      {40003, "Connect"},
      {40004, "Dialing"},
      {40005, "Answer"},
      {40006, "Sending"},
      {40007, "Waiting"},
      {40008, "Demo"},
      {40009, "Verifying"},
      {103, "Fatal Error"},
      {77, "700"},
      {78, "0"},
  };
  // A clash is seen through the wrong text. If a second entry under 7 hid "SCRATCH", the row for 7
  // would fail; the check does not stop the loop, so further clashes are reported in the same run.
  for (const Lookup& c : cases) EXPECT_STREQ(LoadStringText(c.id), c.text) << "id " << c.id;
}

}  // namespace
