/*
 * Checks the dialog in which a player picks a computer opponent, and the functions that turn
 * grades and class words into text. The fixture seats one human, builds a roster in its own
 * vectors and points the global opponent state at them. Each dialog test first hands
 * WhenDialogOpens a callback, then calls RunPlayerProfileDialog; the callback reads widgets and
 * works the controls by id. Afterwards the test checks the return value or the texts copied out,
 * and mostly also the opponent number and seat 1.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>

#include <string>
#include <thread>
#include <vector>

#include "../../players/players_fixture.h"
#include "../../shell/prefs/dialog_driver.h"
#include "../../shell/test_window.h"
#include "opponent/profiles.h"
#include "opponent/seating.h"
#include "platform/dialog/qt_dialog.h"
#include "rules/match_state.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

constexpr int ID_LIST = 1178;

// A widget that is absent or is not a QLabel gives "<missing>", so a wrong id shows up as a failed
// comparison instead of a null dereference.
std::string TextOf(QWidget* d, int id) {
  auto* l = qobject_cast<QLabel*>(FindDlgItem(d, id));
  return l ? l->text().toStdString() : "<missing>";
}

class ProfileDialogTest : public DataFolderTest {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and gtest skips the test body, though TearDown still runs.
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    DataFolderTest::SetUp();
    LoadPlayerDatabase();
    // Seat 0 alone is filled, so a player id of -1 in seat 1 later proves that the dialog seated
    // nobody.
    SeatPlayer("Ann", 0, PLAYER_KIND_HUMAN);
    rulesState.currentOpponent = 0;
  }
  void TearDown() override {
    // The roster pointer leads into profiles_, which dies with the fixture; clearing it keeps
    // later tests from reading freed memory.
    opponentState.opponents = nullptr;
    opponentState.opponentCount = 0;
    DataFolderTest::TearDown();
  }
  // Opponents with these names, class words and 9-ball ratings; every grade 1.0.
  void MakeRoster(const std::vector<std::string>& names, const std::vector<uint32_t>& classes,
                  const std::vector<int>& ratings) {
    // The names are copied into the fixture before any pointer is taken, because each profile's
    // name points into the buffer of one of these strings. Changing names_ later would leave those
    // pointers dangling. The other two vectors need at least as many entries as names.
    names_ = names;
    profiles_.assign(names.size(), OpponentProfile{});
    for (size_t i = 0; i < names.size(); ++i) {
      OpponentProfile& p = profiles_[i];
      p.name = names_[i].data();
      p.classWord = classes[i];
      for (double& g : p.grades) g = 1.0;
      p.currentState = 0.5;
      p.choke = 0.5;
      p.distraction = 0.5;
      p.caution = 0.5;
      int id = AddPlayer(names_[i].c_str(), PLAYER_KIND_COMPUTER);
      // The rating lives in the player record, not in the profile, and the games array starts at
      // game number 1.
      GetPlayerRecord(id)->games[GAME_NINE_BALL - 1].rating = ratings[i];
    }
    // No copy is made: a test may edit profiles_ in place after this call, but resizing it would
    // invalidate the pointer.
    opponentState.opponents = profiles_.data();
    opponentState.opponentCount = static_cast<int>(names.size());
  }
  static std::vector<std::string> Lines(QDialog* d) {
    std::vector<std::string> out;
    auto* list = static_cast<QListWidget*>(FindDlgItem(d, ID_LIST));
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  std::vector<std::string> names_;
  std::vector<OpponentProfile> profiles_;
};

}  // namespace

TEST(ProfileTexts, GradeBandsAndClassNames) {
  const struct {
    const char* (*grade)(double);
    double value;
    const char* want;
  } cases[] = {
      {GradeSkill, 0.0, "Excellent"},         {GradeSkill, 0.28, "Very Good"},
      {GradeSkill, 1.12, "Poor"},             {GradeSkill, 1.679, "Very Poor"},
      {GradeSkill, 1.68, "Pathetic"},         {GradeCurrentState, 0.1, "I'm Dying"},
      {GradeCurrentState, 0.71, "Like a Rock"}, {GradeCurrentState, 0.86, "Dead Stroke"},
      {GradeChoke, 0.29, "Ice Water in Veins"}, {GradeChoke, 1.2, "Trouble Breathing"},
      {GradeChoke, 1.6, "Vomitter"},          {GradeDistraction, 0.6, "Tunnel Vision"},
      {GradeDistraction, 1.7, "Shiny Objects"}, {GradeCaution, 0.49, "Missing Fingers"},
      {GradeCaution, 1.0, "A Republican"},    {GradeCaution, 1.5, "Safety Junky"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.grade(c.value), c.want) << c.value;
  // The last word, 0x7fffe, differs from the A Player's 0x7ffff in one bit and still gets the
  // lowest name and rating, so a near match does not count.
  const struct {
    uint32_t word;
    const char* name;
    int rating;
  } classes[] = {{0xfffff, "Champion Player", 1975}, {0x7ffff, "A Player", 1850}, {0x7bbeb, "B Player", 1725},
                 {0x592a9, "C Player", 1600},        {0x482a1, "D Player", 1475}, {0x48001, "Horrid Player", 1350},
                 {0x7fffe, "Horrid Player", 1350}};
  for (const auto& c : classes) {
    EXPECT_STREQ(ClassName(c.word), c.name);
    EXPECT_EQ(ClassRating(c.word), c.rating);
  }
}

TEST_F(ProfileDialogTest, ListIsLowestFirstWithTiesInRosterOrder) {
  MakeRoster({"Zed", "Amy", "Bo", "Cy"}, {CLASS_A, CLASS_B, CLASS_C, CLASS_D}, {1700, 1500, 1500, 1400});
  rulesState.currentOpponent = 9;  // not in the roster: the first line is taken
  std::vector<std::string> lines;
  std::string caption, cls, rating;
  int row = -1;
  WhenDialogOpens([&](QDialog* d) {
    // Everything is copied out here because the dialog is handed to the callback alone; the checks
    // follow once the run has returned.
    lines = Lines(d);
    row = static_cast<QListWidget*>(FindDlgItem(d, ID_LIST))->currentRow();
    caption = d->windowTitle().toStdString();
    cls = TextOf(d, 1279);
    rating = TextOf(d, 1081);
    static_cast<QAbstractButton*>(FindDlgItem(d, 2))->click();
  });
  EXPECT_EQ(RunPlayerProfileDialog(GAME_NINE_BALL), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"Cy (1400)", "Amy (1500)", "Bo (1500)", "Zed (1700)"}));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(caption, "Cy");
  EXPECT_EQ(cls, "D Player");
  EXPECT_EQ(rating, "1400");
  // Cancel changes nothing.
  EXPECT_EQ(rulesState.currentOpponent, 9);
  EXPECT_EQ(playersState.seats[1].playerId, -1);
}

TEST_F(ProfileDialogTest, GradesOfShotsTheClassDoesNotPlay) {
  // The lowest class plays banks but no draw, follow, english or jump.
  MakeRoster({"Dee"}, {CLASS_LOWEST}, {1450});
  // Draw and follow get excellent grades on purpose, so "Not Played" can come only from the class
  // word. Bank has the same 0.1 and shows "Excellent"; combo at 1.7 is past the 1.68 edge and
  // shows "Pathetic".
  profiles_[0].grades[GRADE_DRAW] = 0.1;
  profiles_[0].grades[GRADE_FOLLOW] = 0.1;
  profiles_[0].grades[GRADE_BANK] = 0.1;
  profiles_[0].grades[GRADE_COMBO] = 1.7;
  profiles_[0].caution = 2.0;
  std::vector<std::string> texts;
  WhenDialogOpens([&](QDialog* d) {
    for (int id : {1289, 1290, 1288, 1294, 1285, 1284, 1291, 1245}) texts.push_back(TextOf(d, id));
  });
  RunPlayerProfileDialog(GAME_NINE_BALL);
  EXPECT_EQ(texts, (std::vector<std::string>{"Not Played", "Not Played", "Not Played", "Not Played", "Excellent",
                                             "Pathetic", "Average", "Safety Junky"}));
}

TEST_F(ProfileDialogTest, OkAndDoubleClickSeatTheChosenOpponent) {
  MakeRoster({"Zed", "Amy", "Bo"}, {CLASS_A, CLASS_B, CLASS_C}, {1700, 1500, 1600});
  rulesState.currentOpponent = 3;  // Bo: the middle line
  int shownRow = -1;
  std::string caption;
  WhenDialogOpens([&](QDialog* d) {
    auto* list = static_cast<QListWidget*>(FindDlgItem(d, ID_LIST));
    shownRow = list->currentRow();
    // Sorted by rating the rows are Amy 1500, Bo 1600, Zed 1700, so row 2 is Zed. The caption has
    // to follow the selection at once, before OK is pressed.
    list->setCurrentRow(2);
    caption = d->windowTitle().toStdString();
    static_cast<QAbstractButton*>(FindDlgItem(d, 1))->click();
  });
  EXPECT_EQ(RunPlayerProfileDialog(GAME_NINE_BALL), 1);
  EXPECT_EQ(shownRow, 1);
  EXPECT_EQ(caption, "Zed");
  // Zed is last in the list but first in the roster, so the row must be mapped back to opponent
  // number 1.
  EXPECT_EQ(rulesState.currentOpponent, 1);
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, "Zed");
  EXPECT_EQ(playersState.seats[1].record->kind, PLAYER_KIND_COMPUTER);

  // The second run starts with Zed already seated and must replace him. Emitting the signal stands
  // for a double click, which has to accept the dialog without OK.
  WhenDialogOpens([&](QDialog* d) {
    auto* list = static_cast<QListWidget*>(FindDlgItem(d, ID_LIST));
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
  });
  EXPECT_EQ(RunPlayerProfileDialog(GAME_NINE_BALL), 1);
  EXPECT_EQ(rulesState.currentOpponent, 2);
  EXPECT_EQ(playersState.seats[1].record->name, "Amy");
}

TEST_F(ProfileDialogTest, EmptyRosterChoosesNobody) {
  // Starts as true so that the test fails if the callback is not run.
  bool okEnabled = true;
  WhenDialogOpens([&](QDialog* d) {
    okEnabled = FindDlgItem(d, 1)->isEnabled();
    // Qt ignores click() on a disabled button, so this press must not turn the result into 1.
    static_cast<QAbstractButton*>(FindDlgItem(d, 1))->click();
  });
  EXPECT_EQ(RunPlayerProfileDialog(GAME_NINE_BALL), 0);
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(playersState.seats[1].playerId, -1);
}
