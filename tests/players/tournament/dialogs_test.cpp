/*
 * Drives the tournament setup, draw sheet, player selection and player statistics dialogs through
 * their widgets and checks what they show and what they store. A test hands WhenDialogOpens a
 * callback and then calls the dialog procedure; the callback runs while the dialog is open, copies
 * texts and states into locals and presses buttons, and the checks on those locals follow once the
 * procedure has returned. Settings and results travel through the global tournamentState,
 * playersState, matchState and hostState, so the fixture resets what a former test may have left.
 * The tests near the end compare the layout rectangles with the pixels of the bracket bitmaps.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QListWidget>
#include <QTabBar>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../../shell/prefs/dialog_driver.h"
#include "../../shell/test_window.h"
#include "platform/dialog/qt_dialog.h"
#include "players/tournament_dialogs.h"
#include "rules/shot_clock.h"
#include "tournament_fixture.h"
#include "host/host_state.h"
#include "players/players_state.h"

namespace {

// Control ids as FindDlgItem takes them. In these dialogs button 1 accepts or opens and button 2
// cancels; those two are written as plain numbers in the tests.
constexpr int ID_GAME_LIST = 1121, ID_MATCH_LABEL = 1199, ID_MATCH_LENGTH = 1200, ID_HANDICAPPED = 1176;
constexpr int ID_WORLD = 1138, ID_REGIONAL = 1139, ID_LOCAL = 1141;
constexpr int ID_AMATEUR = 1153, ID_CHAMPIONSHIP = 1155, ID_SIZE_16 = 1134, ID_HARD = 1137, ID_BAR_POOL = 1274;
constexpr int ID_USE_CLOCK = 1282, ID_SECONDS = 1034, ID_EXTENSIONS = 1041, ID_LENGTH = 1042;

// The cast is not checked at run time, so the id has to belong to a widget of class T.
template <typename T>
T* Item(QWidget* d, int id) {
  return static_cast<T*>(FindDlgItem(d, id));
}
// Reads an edit or a label, whichever the id belongs to. qobject_cast gives null for a wrong class
// and for a null widget, so an absent item yields a text such as "<missing 1200>" and the failed
// comparison names the id.
std::string TextOf(QWidget* d, int id) {
  QWidget* w = FindDlgItem(d, id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  return "<missing " + std::to_string(id) + ">";
}
// click() acts as the mouse would: it flips a check box, selects a radio button, and does nothing
// while the button is disabled. Clicking a check box twice therefore brings its first state back.
void Click(QWidget* d, int id) { Item<QAbstractButton>(d, id)->click(); }
// Types into an edit and leaves it.
void Type(QWidget* d, int id, const char* text) {
  auto* e = Item<QLineEdit>(d, id);
  e->setText(QString::fromUtf8(text));
  // setText does not emit editingFinished, so the signal is sent by hand; without it the checks a
  // dialog makes when the user leaves the edit would not run.
  emit e->editingFinished();
}
bool Checked(QWidget* d, int id) { return Item<QAbstractButton>(d, id)->isChecked(); }

// Adds what dialogs need to the tournament fixture: a test window, a window thread and known
// values for the settings that outlive a dialog.
class TournamentDialogTest : public TournamentTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    // The tests call the dialog procedures directly, so the thread running the test has to count
    // as the window thread.
    hostState.windowThreadId = std::this_thread::get_id();
    TournamentTest::SetUp();
    // The shot clock and the list last shown in "Select Player" are kept between dialogs. Clearing
    // them here keeps a test's result from depending on which tests ran before it.
    SetShotClockLimit(0);
    SetShotClockExtensions(0, 0);
    ForgetSelectPlayerChoices();
  }
  // Runs the setup dialog with `act` inside it; the dialog's result.
  static int Setup(std::function<void(QDialog*)> act) {
    // The callback has to be registered first, because the call below returns after the dialog has
    // closed. The result is 1 after button 1 and 0 after button 2.
    WhenDialogOpens(act, nullptr, "TournamentSetup");
    return TournamentSetupDlgProc(DIALOG_TOURNAMENT_SETUP, std::string());
  }
};

}  // namespace

TEST_F(TournamentDialogTest, SetupOpensWithTheTypesTableSetupAndTheGameList) {
  // A city tournament must open with the amateur table although the stored table setup is 2, so
  // the dialog has to derive the table from the type and not from the stored value.
  tournamentState.tournamentType = TOURNAMENT_CITY;
  tournamentState.tournamentTableSetup = 2;  // left from a World Championship
  std::string row0, row1, label;
  int selected = -1;
  bool amateur = false;
  Setup([&](QDialog* d) {
    auto* list = Item<QListWidget>(d, ID_GAME_LIST);
    row0 = list->item(0)->text().toStdString();
    row1 = list->item(1)->text().toStdString();
    selected = list->currentRow();
    amateur = Checked(d, ID_AMATEUR);
    label = TextOf(d, ID_MATCH_LABEL);
  });
  EXPECT_EQ(row0, "Straight Pool");
  EXPECT_EQ(row1, "8-Ball (BCA)");
  // The test picks no game itself, so row 5 is the selection the dialog opens with after
  // InitTournament.
  EXPECT_EQ(selected, 5);
  EXPECT_TRUE(amateur);
  EXPECT_EQ(label, "Games");
}

// Choosing a type puts that type's own length in the edit and drops a typed one: World gives 11,
// the user types 4, Regional replaces it with 7. The second 4 is typed after the last change of
// type, so it is the length that OK stores.
TEST_F(TournamentDialogTest, MatchLengthFollowsTypeUntilTyped) {
  std::string world, typed, afterRegional;
  int result = Setup([&](QDialog* d) {
    Click(d, ID_WORLD);
    world = TextOf(d, ID_MATCH_LENGTH);
    EXPECT_TRUE(Checked(d, ID_CHAMPIONSHIP));
    Type(d, ID_MATCH_LENGTH, "4");
    typed = TextOf(d, ID_MATCH_LENGTH);
    Click(d, ID_REGIONAL);
    afterRegional = TextOf(d, ID_MATCH_LENGTH);
    Type(d, ID_MATCH_LENGTH, "4");
    Click(d, 1);
  });
  EXPECT_EQ(world, "11");
  EXPECT_EQ(typed, "4");
  EXPECT_EQ(afterRegional, "7");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(tournamentState.tournamentRaceLength, 4);
  EXPECT_EQ(tournamentState.tournamentType, TOURNAMENT_REGIONAL);
  // Choosing World had ticked the championship table; the later choice of Regional must move the
  // table setup on as well, to 1.
  EXPECT_EQ(tournamentState.tournamentTableSetup, 1);
}

// The minimum of 3 is applied when the handicap box is ticked. The local default of 1 becomes 3 at
// the first tick; the box is then cleared, 1 is typed, and the second tick raises it to 3 again,
// which is also what OK stores.
TEST_F(TournamentDialogTest, HandicappedRaceIsAtLeastThree) {
  std::string localDefault, typedOne;
  Setup([&](QDialog* d) {
    Click(d, ID_LOCAL);  // 9-ball, local: a race of 1
    Click(d, ID_HANDICAPPED);
    localDefault = TextOf(d, ID_MATCH_LENGTH);
    Click(d, ID_HANDICAPPED);
    Type(d, ID_MATCH_LENGTH, "1");
    Click(d, ID_HANDICAPPED);
    typedOne = TextOf(d, ID_MATCH_LENGTH);
    Click(d, 1);
  });
  EXPECT_EQ(localDefault, "3");
  EXPECT_EQ(typedOne, "3");
  EXPECT_EQ(tournamentState.tournamentHandicapF, 1);
  EXPECT_EQ(tournamentState.tournamentRaceLength, 3);
}

TEST_F(TournamentDialogTest, StraightPoolPointsGoalOfZeroBecomesOne) {
  // The 0 is tried with and without leaving the edit. In the second pass no editingFinished
  // arrives, so OK itself has to correct the value before storing it.
  for (bool leaveFirst : {true, false}) {
    // Set anew in each pass, so that the 1 stored by the first pass can't make the second one
    // succeed.
    tournamentState.tournamentPointsGoal = 50;
    std::string label;
    int result = Setup([&](QDialog* d) {
      Item<QListWidget>(d, ID_GAME_LIST)->setCurrentRow(0);
      label = TextOf(d, ID_MATCH_LABEL);
      auto* edit = Item<QLineEdit>(d, ID_MATCH_LENGTH);
      edit->setText(QStringLiteral("0"));
      if (leaveFirst) emit edit->editingFinished();
      Click(d, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(label, "Points");
    EXPECT_EQ(tournamentState.tournamentGameType, GAME_STRAIGHT_POOL);
    EXPECT_EQ(tournamentState.tournamentPointsGoal, 1) << leaveFirst;
    // A straight pool match is a single game played to a number of points, so the edit's value
    // goes to the points goal and the race length is 1.
    EXPECT_EQ(tournamentState.tournamentRaceLength, 1);
  }
}

TEST_F(TournamentDialogTest, ShotClockEditsAreCheckedAndTaken) {
  SetShotClockLimit(3);  // below 5: the seconds edit offers 30
  SetShotClockExtensions(2, 20);
  std::string offered, seconds, extensions, length;
  bool enabled = false;
  Setup([&](QDialog* d) {
    offered = TextOf(d, ID_SECONDS);
    enabled = FindDlgItem(d, ID_SECONDS)->isEnabled();
    // A typed 3 is handled differently from a stored 3: the stored limit was replaced by the offer
    // of 30, the typed one is raised to the minimum of 5.
    Type(d, ID_SECONDS, "3");
    seconds = TextOf(d, ID_SECONDS);
    // Too large a count is not cut to a maximum: 200 extensions become 0, just as the negative
    // length of -4 does below.
    Type(d, ID_EXTENSIONS, "200");
    extensions = TextOf(d, ID_EXTENSIONS);
    Type(d, ID_LENGTH, "-4");
    length = TextOf(d, ID_LENGTH);
    Click(d, 1);
  });
  EXPECT_EQ(offered, "30");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(seconds, "5");
  EXPECT_EQ(extensions, "0");
  EXPECT_EQ(length, "0");
  EXPECT_EQ(tournamentState.tournamentShotClock, 5);
  EXPECT_EQ(tournamentState.tournamentExtensions, 0);
  EXPECT_EQ(tournamentState.tournamentExtensionSeconds, 0);

  // Unchecked: the matches have no shot clock.
  bool editsEnabled = true;
  Setup([&](QDialog* d) {
    // The click flips the box, so this relies on the dialog opening with the clock in use.
    // Clearing it disables the seconds edit and makes OK store a limit of 0, which stands for no
    // clock.
    Click(d, ID_USE_CLOCK);
    editsEnabled = FindDlgItem(d, ID_SECONDS)->isEnabled();
    Click(d, 1);
  });
  EXPECT_FALSE(editsEnabled);
  EXPECT_EQ(tournamentState.tournamentShotClock, 0);
}

TEST_F(TournamentDialogTest, CancelKeepsThePreviousSettings) {
  // Starts from 0 so that the click on the handicap box below ticks it, and a value stored in
  // spite of the cancel would show as 1.
  tournamentState.tournamentHandicapF = 0;
  const int type = tournamentState.tournamentType, race = tournamentState.tournamentRaceLength, row = tournamentState.tournamentGameRow;
  int result = Setup([&](QDialog* d) {
    // Changes the game, type, size, strength, handicap, table and length before cancelling. The
    // checks after the dialog then catch a control that writes to tournamentState at once and does
    // not wait for OK.
    Item<QListWidget>(d, ID_GAME_LIST)->setCurrentRow(16);
    Click(d, ID_WORLD);
    Click(d, ID_SIZE_16);
    Click(d, ID_HARD);
    Click(d, ID_HANDICAPPED);
    Click(d, ID_BAR_POOL);
    Type(d, ID_MATCH_LENGTH, "9");
    Click(d, 2);
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(tournamentState.tournamentType, type);
  EXPECT_EQ(tournamentState.tournamentRaceLength, race);
  EXPECT_EQ(tournamentState.tournamentGameRow, row);
  // The settings not saved in locals above are compared with the values they have after
  // InitTournament: nine-ball, 8 players, medium strength and table kind 1.
  EXPECT_EQ(tournamentState.tournamentGameType, GAME_NINE_BALL);
  EXPECT_EQ(tournamentState.tournamentPlayerCount, 8);
  EXPECT_EQ(tournamentState.opponentStrength, STRENGTH_MEDIUM);
  EXPECT_EQ(tournamentState.tournamentHandicapF, 0);
  EXPECT_EQ(tournamentState.tournamentTableKind, 1);
}

TEST_F(TournamentDialogTest, NameAndScoreTextsOfTheSheet) {
  MakeRoster({1500, 1500});
  // The user is known by his player id and has -1 as opponent index; a computer entrant has both
  // an id and a 1-based roster index. The initializers below give a node's id, index, score and
  // handicap in that order.
  const int ann = playersState.seats[0].playerId, opp = GetPlayerIdByName("Opp01");
  const struct {
    int handicap;
    const char* want;
  } names[] = {{2, "+2 Ann"}, {0, "Ann"}, {-1, "Ann"}};
  for (const auto& c : names) {
    // A handicap above zero goes in front of the name, as in "+2 Ann". Both 0, no games given, and
    // -1, not computed, leave the plain name.
    tournamentState.tournamentBracket[4] = {ann, -1, 3, c.handicap};
    EXPECT_EQ(DrawSheetNameText(4), c.want);
  }
  // A node with neither a player id nor an opponent index is empty and gives an empty text.
  tournamentState.tournamentBracket[5] = {-1, -1, -1, -1};
  EXPECT_EQ(DrawSheetNameText(5), "");
  // Node 1 holds the champion and nodes 2 and 3 the two finalists. A match's score is read from
  // the children of the winner's node, so text 1 combines 4 and 7, with the larger number first
  // although it belongs to the second child.
  tournamentState.tournamentBracket[1] = {ann, -1, -1, 0};
  tournamentState.tournamentBracket[2] = {opp, 1, 4, 0};
  tournamentState.tournamentBracket[3] = {ann, -1, 7, 0};
  EXPECT_EQ(DrawSheetScoreText(1), "7-4");
  EXPECT_EQ(DrawSheetChampionText(), "Ann (7-4)");
  // The champion's text takes its prefix from node 1 itself, while the score still comes from
  // nodes 2 and 3.
  tournamentState.tournamentBracket[1].handicap = 3;
  EXPECT_EQ(DrawSheetChampionText(), "+3 Ann (7-4)");
}

TEST_F(TournamentDialogTest, SheetLayoutsKeepEveryNameOnThePicture) {
  for (int n : {4, 8, 16}) {
    const DrawSheetLayout* l = FindDrawSheetLayout(n);
    ASSERT_NE(l, nullptr);
    // Names are indexed by bracket node: a field of n uses nodes 1 to 2n - 1, with the entrants in
    // the last n. The loop starts at 2 because node 1 is the champion, whose place is not part of
    // the tree of lines.
    for (int a = 2; a < 2 * n; ++a) {
      const SheetRect& r = l->names[a];
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= l->width && r.bottom <= l->height && r.left < r.right)
          << n << " node " << a;
      for (int b = a + 1; b < 2 * n; ++b) {
        const SheetRect& s = l->names[b];
        // Two rectangles are apart when one ends where the other begins or earlier, in either
        // direction. Right and bottom edges are exclusive, so rectangles that merely touch still
        // count as apart.
        bool apart = r.right <= s.left || s.right <= r.left || r.bottom <= s.top || s.bottom <= r.top;
        EXPECT_TRUE(apart) << n << ": " << a << " and " << b;
      }
    }
    // A winner's rectangle lies between the two it came from.
    for (int m = 2; m < n; ++m) {
      // Node m is fed by nodes 2m and 2m + 1; in the field of 8, for example, node 2 takes the
      // winner of 4 and 5. Its line must lie between their two lines and begin further right, so
      // that rounds run from left to right.
      EXPECT_GE(l->names[m].bottom, l->names[2 * m].bottom) << n << " node " << m;
      EXPECT_LE(l->names[m].bottom, l->names[2 * m + 1].bottom) << n << " node " << m;
      EXPECT_GT(l->names[m].left, l->names[2 * m].left) << n << " node " << m;
    }
  }
  // A size without a sheet gives null, so a caller has to check the result before using the
  // layout.
  EXPECT_EQ(FindDrawSheetLayout(5), nullptr);
  const DrawSheetLayout* eight = FindDrawSheetLayout(8);
  EXPECT_EQ(eight->names[2].left, 379);
  EXPECT_EQ(eight->scores[3].right, 550);
  // In the field of 8 the leaves are nodes 8 to 15. Node 15 is the eighth of them, seven steps of
  // 48 below a first top of 26, which makes 362.
  EXPECT_EQ(eight->names[15].top, 26 + 48 * 7);
}

TEST_F(TournamentDialogTest, DrawSheetsShowTheBracket) {
  MakeFallingRoster(10, 1700, 20);
  tournamentState.tournamentPlayerCount = 8;
  tournamentState.tournamentRaceLength = 7;
  // StartTournament waits for the game thread to report that it is suspended. No game thread runs
  // in the test, so the event is set beforehand; otherwise the call would wait for an answer that
  // can't come.
  hostState.threadSuspendedEvent.Set();
  ASSERT_EQ(StartTournament(), 1);
  hostState.threadResumeEvent.WaitFor(0);
  // Taken before the advance: the leaf stays the user's place in the first round, while the
  // current node moves to the parent once his 7-2 win is entered.
  const int leaf = tournamentState.tournamentHumanLeaf;
  matchState.scoreboard[SCORE_GAMES_WON] = 7;
  matchState.scoreboard[SCORE_GAMES_WON + 1] = 2;
  AdvanceTournament(0);
  const int node = tournamentState.tournamentCurrentNode;

  std::string leafName, nodeName, nodeScore;
  // Both start with the opposite of what is expected, so the test also fails if the callback does
  // not run.
  bool trophyShown = true, emptyPlateShown = true;
  WhenDialogOpens([&](QDialog* d) {
    // The sheet's labels are found by object name, which ends in the node number. A label that
    // isn't there gives an empty text and so a failed comparison, not a null access.
    auto* label = d->findChild<QLabel*>(QStringLiteral("name%1").arg(leaf));
    leafName = label ? label->text().toStdString() : "";
    label = d->findChild<QLabel*>(QStringLiteral("name%1").arg(node));
    nodeName = label ? label->text().toStdString() : "";
    label = d->findChild<QLabel*>(QStringLiteral("score%1").arg(node));
    nodeScore = label ? label->text().toStdString() : "";
    trophyShown = FindDlgItem(d, 1195)->isVisible();
    emptyPlateShown = FindDlgItem(d, 1194)->isVisible();  // node 2: nobody there yet
    Click(d, 1);
  });
  EXPECT_EQ(DrawSheetDlgProc(DIALOG_DRAW_SHEET_8_PLAYERS, std::string()), 1);
  EXPECT_EQ(leafName, "Ann");
  EXPECT_EQ(nodeName, "Ann");
  // The score stands beside the winner's new node, not beside the leaf he played from.
  EXPECT_EQ(nodeScore, "7-2");
  EXPECT_FALSE(trophyShown);
  EXPECT_FALSE(emptyPlateShown);

  // The painted sheet draws the same bracket.
  QImage shot;
  WhenDialogOpens([&](QDialog* d) {
    QWidget* bracket = d->findChild<QWidget*>(QStringLiteral("bracket"));
    // The picture has to be taken while the dialog exists; the image is independent of the widget
    // and can be examined after the dialog has closed.
    shot = bracket->grab().toImage();
    Click(d, 1);
  });
  EXPECT_EQ(DrawSheetDlgProc(DIALOG_DRAW_SHEET_PAINTED, std::string()), 1);
  ASSERT_FALSE(shot.isNull());
  // Counts the pixels with a grey value below 100. The threshold of 200 pixels tells a drawn
  // bracket from an empty sheet without fixing its exact look.
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 100;
  EXPECT_GT(dark, 200);  // lines and names
}

TEST_F(TournamentDialogTest, ChampionGetsTheTrophy) {
  MakeFallingRoster(4, 1700, 20);
  tournamentState.tournamentPlayerCount = 4;
  tournamentState.tournamentRaceLength = 3;
  hostState.threadSuspendedEvent.Set();
  ASSERT_EQ(StartTournament(), 1);
  hostState.threadResumeEvent.WaitFor(0);
  // Four players need two wins, the semi-final and the final. The scoreboard is filled in before
  // each advance because AdvanceTournament reads the finished match from it.
  for (int round = 0; round < 2; ++round) {
    matchState.scoreboard[SCORE_GAMES_WON] = 3;
    matchState.scoreboard[SCORE_GAMES_WON + 1] = 1;
    AdvanceTournament(0);
  }
  std::string champion;
  bool trophy = false;
  WhenDialogOpens([&](QDialog* d) {
    auto* label = d->findChild<QLabel*>(QStringLiteral("champion"));
    champion = label ? label->text().toStdString() : "";
    trophy = FindDlgItem(d, 1195)->isVisible();
    Click(d, 1);
  });
  // The tournament has ended by now, yet the bracket is still in place, so the sheet can show the
  // champion with the score of the final.
  DrawSheetDlgProc(DIALOG_DRAW_SHEET_4_PLAYERS, std::string());
  EXPECT_TRUE(trophy);
  EXPECT_EQ(champion, "Ann (3-1)");
}

// --- player statistics ---------------------------------------------------------------------------

namespace {

constexpr int ID_PLAYER_LIST = 1086, ID_HUMAN = 1084, ID_COMPUTER = 1085, ID_REMOTE = 1094;

// Opens "User Information" from "Select Player" with the list row `row` and runs `act` in it.
void WithUserInformation(int row, std::function<void(QDialog*)> act, int listRadio = ID_HUMAN) {
  WhenDialogOpens([&](QDialog* select) {
    if (listRadio != ID_HUMAN) Click(select, listRadio);
    Item<QListWidget>(select, ID_PLAYER_LIST)->setCurrentRow(row);
    WhenDialogOpens(act, select, "UserInformation");
    Click(select, 1);
    Click(select, 2);
  });
  SelectPlayerDlgProc(DIALOG_SELECT_PLAYER_LIST, std::string());
}

// The statistics pages reuse control ids, so a test has to switch to a page before it reads a text
// with TextOf.
void ShowTab(QDialog* d, int tab) { Item<QTabBar>(d, 1072)->setCurrentIndex(tab); }

}  // namespace

TEST_F(TournamentDialogTest, NewPlayerPagesShowRatingAndNoAverages) {
  int pagesWithRating = 0;
  std::vector<std::string> ratios;
  WithUserInformation(0, [&](QDialog* d) {
    EXPECT_EQ(d->windowTitle().toStdString(), "Ann");
    auto* tabs = Item<QTabBar>(d, 1072);
    EXPECT_EQ(tabs->count(), 18);
    EXPECT_EQ(tabs->tabText(0).toStdString(), "9-Ball");
    EXPECT_EQ(tabs->tabText(17).toStdString(), "1 Cushion Billiards");
    for (int t = 0; t < tabs->count(); ++t) {
      ShowTab(d, t);
      // Adds 1 for a page whose rating reads "1000", the rating of a new player, so the sum must
      // equal the number of tabs.
      pagesWithRating += TextOf(d, 1081) == "1000";
    }
    ShowTab(d, 0);
    for (int id : {1079, 1080, 1257}) ratios.push_back(TextOf(d, id));
    EXPECT_EQ(TextOf(d, 1097), "0");
  });
  EXPECT_EQ(pagesWithRating, 18);
  // With no shots or turns recorded these ratios would divide by zero, and the page shows dashes.
  // A plain count such as item 1097 is shown as 0.
  EXPECT_EQ(ratios, (std::vector<std::string>{"----", "----", "----"}));
}

// Each page shows its own game's picture from the data folder at its top left.
TEST_F(TournamentDialogTest, EveryPageShowsItsGamePictureAtTheTopLeft) {
  const std::string kept = hostState.installDir;
  // The pictures are loaded from below the install folder, which is global; the former value is
  // put back after the dialog has closed.
  hostState.installDir = BZ_BIN_DIR;
  std::vector<QImage> pictures;
  WithUserInformation(0, [&](QDialog* d) {
    auto* tabs = Item<QTabBar>(d, 1072);
    for (int t = 0; t < tabs->count(); ++t) {
      ShowTab(d, t);
      for (QLabel* label : d->findChildren<QLabel*>("gamePicture")) {
        QWidget* page = label->parentWidget();
        // The dialog can hold picture labels of pages that are not shown. Skipping the hidden ones
        // leaves one picture per tab, in tab order.
        if (!page->isVisible()) continue;
        EXPECT_LT(label->geometry().left(), page->width() / 4) << "tab " << t;
        EXPECT_LT(label->geometry().top(), page->height() / 4) << "tab " << t;
        pictures.push_back(label->pixmap().toImage());
      }
    }
  });
  hostState.installDir = kept;
  ASSERT_EQ(pictures.size(), 18u);
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_FALSE(pictures[i].isNull()) << "page " << i;
    // Compares the 18 pictures pairwise, 153 pairs in all, so a page that shows another game's
    // picture is found.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(pictures[i], pictures[j]) << "pages " << i << " and " << j;
  }
  // The 9-ball page comes first and shows bitmap 403, the 9-ball game's.
  const QImage nine(QStringLiteral(BZ_BIN_DIR "/data/bitmaps/403.bmp"));
  ASSERT_FALSE(nine.isNull());
  EXPECT_EQ(pictures[0].size(), nine.size());
}

TEST_F(TournamentDialogTest, PagesShowCountsAndRatios) {
  PlayerRecord& r = *playersState.seats[0].record;
  // Game types count from 1 and the statistics blocks from 0, hence the subtraction.
  GameStatsBlock& nine = r.games[GAME_NINE_BALL - 1];
  nine.shots = 8;
  nine.ballsMade = 6;
  nine.turns = 4;
  nine.scoringTurns = 3;
  nine.gameBallShots = 5;
  nine.gameBallsMade = 2;
  GameStatsBlock& bowl = r.games[GAME_BOWLLIARDS - 1];
  bowl.turns = 10;
  bowl.points = 150;
  bowl.gamesPlayed = 1;
  r.bowlliardsStrikes = 4;
  r.bowlliardsSpares = 3;
  std::vector<std::string> ninePage, bowlPage;
  WithUserInformation(0, [&](QDialog* d) {
    for (int id : {1079, 1080, 1257, 1097, 1098}) ninePage.push_back(TextOf(d, id));
    ShowTab(d, 14);
    for (int id : {1272, 1267, 1268}) bowlPage.push_back(TextOf(d, id));
  });
  // Traced from the record: 6 balls in 8 shots give 0.750, and 6 balls in 4 turns give 1.5. The
  // last two are the plain counts of game ball shots and of game balls made.
  EXPECT_EQ(ninePage, (std::vector<std::string>{"0.750", " 1.5", " 2.0", "5", "2"}));
  // 150 points in one game give 150.000, and 4 strikes in 10 turns give 0.400. Spares are divided
  // by the turns without a strike, so 3 / (10 - 4) gives 0.5.
  EXPECT_EQ(bowlPage, (std::vector<std::string>{"150.000", "0.400", " 0.5"}));

  // Spares over the frames without a strike: none left gives "----".
  r.bowlliardsStrikes = 10;
  std::string spare;
  WithUserInformation(0, [&](QDialog* d) {
    ShowTab(d, 14);
    spare = TextOf(d, 1268);
  });
  EXPECT_EQ(spare, "----");
}

TEST_F(TournamentDialogTest, NextAndPreviousWrapAroundTheList) {
  AddPlayer("Bea", PLAYER_KIND_HUMAN);
  AddPlayer("Cid", PLAYER_KIND_HUMAN);
  std::vector<std::string> captions;
  // The human list is Ann, Bea, Cid, and row 2 opens Cid. Next and previous change the player
  // inside the open dialog, so the new caption can be read right after the click.
  WithUserInformation(2, [&](QDialog* d) {
    captions.push_back(d->windowTitle().toStdString());
    Click(d, 1037);  // next: from the last to the first
    captions.push_back(d->windowTitle().toStdString());
    Click(d, 1038);  // previous: from the first to the last
    captions.push_back(d->windowTitle().toStdString());
    Click(d, 1038);
    captions.push_back(d->windowTitle().toStdString());
  });
  EXPECT_EQ(captions, (std::vector<std::string>{"Cid", "Ann", "Cid", "Bea"}));
}

// A name kept with an accented Latin-1 byte is listed and captioned as that character, and its
// statistics open (the list entry finds its record again).
TEST_F(TournamentDialogTest, AccentedNamesAreListedAndFindTheirRecord) {
  // The record keeps one byte, 0xEB, for the last letter. toStdString gives UTF-8, where the same
  // letter takes two bytes, so the captions are equal only if the dialog decodes the stored name
  // as Latin-1.
  AddPlayer("Zo\xEB", PLAYER_KIND_HUMAN);
  std::string caption;
  WithUserInformation(1, [&](QDialog* d) {
    caption = d->windowTitle().toStdString();
    Click(d, 1);
  });
  EXPECT_EQ(caption, "Zo\u00eb");
}

TEST_F(TournamentDialogTest, SelectPlayerRemembersTheListShown) {
  MakeRoster({1500, 1600});
  bool remoteEnabled = true, statsAfterComputer = true, statsAfterPick = false, statsFirst = false;
  std::string firstSelected;
  WhenDialogOpens([&](QDialog* d) {
    remoteEnabled = FindDlgItem(d, ID_REMOTE)->isEnabled();
    auto* list = Item<QListWidget>(d, ID_PLAYER_LIST);
    firstSelected = list->currentItem() ? list->currentItem()->text().toStdString() : "";
    statsFirst = FindDlgItem(d, 1)->isEnabled();
    // The choice of list is remembered even though the dialog is then left with button 2.
    Click(d, ID_COMPUTER);
    Click(d, 2);
  });
  SelectPlayerDlgProc(DIALOG_SELECT_PLAYER_LIST, std::string());
  int computerRows = 0;
  bool computerChecked = false;
  WhenDialogOpens([&](QDialog* d) {
    auto* list = Item<QListWidget>(d, ID_PLAYER_LIST);
    computerRows = list->count();
    computerChecked = Checked(d, ID_COMPUTER);
    // The reopened computer list has no row selected, so button 1 is disabled until one is picked.
    // In the human list Ann was selected from the start and the button was enabled.
    statsAfterComputer = FindDlgItem(d, 1)->isEnabled();
    list->setCurrentRow(1);
    statsAfterPick = FindDlgItem(d, 1)->isEnabled();
    Click(d, 2);
  });
  SelectPlayerDlgProc(DIALOG_SELECT_PLAYER_LIST, std::string());
  EXPECT_FALSE(remoteEnabled);
  EXPECT_EQ(firstSelected, "Ann");
  EXPECT_TRUE(statsFirst);
  EXPECT_EQ(computerRows, 2);
  EXPECT_TRUE(computerChecked);
  EXPECT_FALSE(statsAfterComputer);
  EXPECT_TRUE(statsAfterPick);
}

TEST_F(TournamentDialogTest, RemotePlayerListShowsTheSeatedRecord) {
  // A remote player owns a private record in seat 1.
  auto* remote = new PlayerRecord;
  InitPlayerRecord(*remote, "Faraway", PLAYER_KIND_HUMAN, 900);
  // Differs from the 1000 of a new player, so the rating read later proves that the page shows
  // this very record.
  remote->games[GAME_NINE_BALL - 1].rating = 1234;
  playersState.seats[1] = {0, 900, remote};
  std::string caption, rating;
  WithUserInformation(0, [&](QDialog* d) {
    caption = d->windowTitle().toStdString();
    rating = TextOf(d, 1081);
    Click(d, 1037);  // the remote list has only this record
    EXPECT_EQ(d->windowTitle().toStdString(), "Faraway");
  }, ID_REMOTE);
  EXPECT_EQ(caption, "Faraway");
  EXPECT_EQ(rating, "1234");
  // When the remote game has ended the remembered remote list falls back to the humans.
  EmptySeat(1);
  std::string shown;
  WhenDialogOpens([&](QDialog* d) {
    // Tells the three cases apart in a single text, so a failure says which list was checked.
    shown = Checked(d, ID_HUMAN) ? "human" : Checked(d, ID_REMOTE) ? "remote" : "other";
    EXPECT_FALSE(FindDlgItem(d, ID_REMOTE)->isEnabled());
    Click(d, 2);
  });
  SelectPlayerDlgProc(DIALOG_SELECT_PLAYER_LIST, std::string());
  EXPECT_EQ(shown, "human");
}

// --- the bracket art ----------------------------------------------------------------------------

namespace {

// Gives a null image if the file is missing or can't be read, so callers check isNull or the size
// before they look at pixels.
QImage DataImage(int id) { return QImage(QStringLiteral(BZ_BIN_DIR "/data/bitmaps/%1.bmp").arg(id)); }
// True for grey values below 100 on a scale of 0 to 255. The position has to lie inside the image.
bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }

}  // namespace

TEST(DrawSheetArtTest, BracketLinesRunUnderEveryNameAndOnToItsScore) {
  const struct {
    int players, bitmap;
  } sizes[] = {{4, 351}, {8, 352}, {16, 353}};
  for (const auto& sz : sizes) {
    const DrawSheetLayout* l = FindDrawSheetLayout(sz.players);
    ASSERT_NE(l, nullptr);
    const QImage art = DataImage(sz.bitmap);
    ASSERT_FALSE(art.isNull()) << sz.bitmap;
    // A fatal check, because the layout's coordinates are used as pixel positions below and mean
    // the same place only if both have equal sizes.
    ASSERT_EQ(art.size(), QSize(l->width, l->height)) << sz.bitmap;
    for (int node = 1; node < 2 * sz.players; ++node) {
      const SheetRect& r = l->names[node];
      // The bottom has to be strictly less than the height: the row at r.bottom is where the line
      // is looked for, so it must be a real row of the image.
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= art.width() && r.bottom < art.height())
          << sz.players << " node " << node;
      if (node < sz.players) {
        const SheetRect& s = l->scores[node];
        EXPECT_TRUE(s.left >= 0 && s.top >= 0 && s.right <= art.width() && s.bottom < art.height())
            << sz.players << " score " << node;
      }
    }
    // Every entrant's line; the champion's name sits on the plaque under the trophy instead.
    for (int node = 2; node < 2 * sz.players; ++node) {
      const SheetRect& r = l->names[node];
      // For a node above the leaves the line runs on under the score, so it is followed to the
      // score's right edge. Leaves, from node N on, have no score and end with the name.
      const int end = node < sz.players ? l->scores[node].right : r.right;
      int gaps = 0;
      // Counts the pixels of the line's row that are not dark. One light pixel is already a break,
      // so the count must be 0.
      for (int x = r.left; x < end; ++x) gaps += !Dark(art, x, r.bottom);
      EXPECT_EQ(gaps, 0) << sz.players << " node " << node << ": line under the name and score";
      // Names and scores are written on light paper.
      EXPECT_FALSE(Dark(art, (r.left + r.right) / 2, (r.top + r.bottom) / 2)) << sz.players << " node " << node;
      // Samples one pixel above the line at the left end, where a line that is too thick or drawn
      // too high would run into the text.
      EXPECT_FALSE(Dark(art, r.left + 1, r.bottom - 1)) << sz.players << " node " << node;
      if (node < sz.players) {
        const SheetRect& s = l->scores[node];
        EXPECT_FALSE(Dark(art, (s.left + s.right) / 2, (s.top + s.bottom) / 2)) << sz.players << " node " << node;
      }
    }
  }
}

TEST(DrawSheetArtTest, TrophyAndPlatesHaveTheirSizes) {
  // A missing or unreadable file gives a null image of size 0 by 0, so these comparisons also show
  // that the files are there.
  EXPECT_EQ(DataImage(319).size(), QSize(80, 100));
  EXPECT_EQ(DataImage(354).size(), QSize(80, 15));
  EXPECT_EQ(DataImage(355).size(), QSize(125, 15));
  EXPECT_EQ(DataImage(356).size(), QSize(95, 15));
  EXPECT_EQ(DataImage(357).size(), QSize(41, 15));
}

TEST_F(TournamentDialogTest, BitmapSheetShowsTheDataFoldersArtAndLeavesOutADamagedPicture) {
  MakeFallingRoster(10, 1700, 20);
  tournamentState.tournamentPlayerCount = 8;
  hostState.threadSuspendedEvent.Set();
  ASSERT_EQ(StartTournament(), 1);
  hostState.threadResumeEvent.WaitFor(0);
  const std::string kept = hostState.installDir;
  hostState.installDir = BZ_BIN_DIR;
  QImage bracket, trophy;
  // Used for both sheets. It copies the bracket and the trophy out of their labels before button 1
  // closes the dialog.
  auto grab = [&](QDialog* d) {
    bracket = static_cast<QLabel*>(FindDlgItem(d, 1192))->pixmap().toImage();
    trophy = static_cast<QLabel*>(FindDlgItem(d, 1195))->pixmap().toImage();
    Click(d, 1);
  };
  WhenDialogOpens(grab);
  EXPECT_EQ(DrawSheetDlgProc(DIALOG_DRAW_SHEET_8_PLAYERS, std::string()), 1);
  const QImage art = DataImage(352);
  ASSERT_EQ(bracket.size(), art.size());
  EXPECT_EQ(bracket.pixel(1, 1), art.pixel(1, 1));
  EXPECT_EQ(bracket.pixel(300, 200), art.pixel(300, 200));
  ASSERT_EQ(trophy.size(), QSize(80, 100));
  EXPECT_EQ(qAlpha(trophy.pixel(0, 0)), 0);      // the key colour is see-through
  EXPECT_EQ(qAlpha(trophy.pixel(40, 30)), 255);  // the cup is not

  // A damaged bracket picture: the sheet draws its own lines instead.
  const std::string folder = dir_ + "/install";
  std::filesystem::create_directories(folder + "/data/bitmaps");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // dialog reads it. It begins with the bitmap mark "BM" but holds no header that can be decoded.
  std::ofstream(folder + "/data/bitmaps/352.bmp", std::ios::binary) << "BM not a picture";
  hostState.installDir = folder;
  WhenDialogOpens(grab);
  EXPECT_EQ(DrawSheetDlgProc(DIALOG_DRAW_SHEET_8_PLAYERS, std::string()), 1);
  // Put back ahead of the fatal check below, which would leave the function and skip it.
  hostState.installDir = kept;
  // The replacement has the size of the missing art, so the layout's coordinates still apply. A
  // pixel that differs shows it isn't the bitmap, and the dark one under node 8, the first leaf,
  // shows that lines were drawn.
  ASSERT_EQ(bracket.size(), art.size());
  EXPECT_NE(bracket.pixel(1, 1), art.pixel(1, 1));
  EXPECT_TRUE(Dark(bracket, 20, FindDrawSheetLayout(8)->names[8].bottom));
}
