// "Select Player" and its "User Information" tab dialog: one page per game type with the
// counters and averages of the chosen player's record. Both only read the records; a page
// shows the values of the moment it is made, from a copy taken under the database lock.
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "platform/dialog/qt_dialog.h"
#include "players/player_database.h"
#include "players/tournament_dialogs.h"
#include "resources/strings.h"
#include "shell/dialog_helpers.h"
#include "shell/window_thread.h"
#include "host/host_state.h"
#include "players/players_state.h"

namespace {

constexpr int ID_OK = 1, ID_CANCEL = 2, ID_NEXT = 1037, ID_PREVIOUS = 1038;
constexpr int ID_PLAYER_LIST = 1086, ID_HUMAN = 1084, ID_COMPUTER = 1085, ID_REMOTE = 1094;
constexpr int ID_TABS = 1072;
constexpr int ID_RATING = 1081, ID_PLAYED = 1077, ID_WON = 1078;
// FillPlayerList compares the first two with a record's `kind`, so they must match the player
// kinds. LIST_REMOTE is handled apart and stands for the record in seat 1.
constexpr int LIST_HUMAN = 0, LIST_COMPUTER = 1, LIST_REMOTE = 2;
constexpr const char* NO_RATIO = "----";
// The page's game picture: bitmap BITMAP_GAME_PICTURE + game type.
constexpr int BITMAP_GAME_PICTURE = 400;

QString Text(const char* s) { return QString::fromUtf8(s); }

// --- the pages ------------------------------------------------------------------------------

// What a field shows: a counter, or the ratio of two.
enum StatValue {
  // As a denominator it marks a plain count; as a numerator it makes Value return 0.
  V_NONE,
  V_SHOTS,
  V_BALLS_MADE,
  V_TURNS,
  V_SCORING_TURNS,
  V_GAME_BALL_SHOTS,
  V_GAME_BALLS_MADE,
  V_POINTS,
  V_BEST_RUN,
  V_GAMES_PLAYED,
  V_STRIKES,
  V_SPARES,
  V_PERFECT_GAMES,
  V_COLOUR_TURNS,
  V_COLOUR_POINTS,
  V_CRIBBAGE_CHANCES,      // gameBallShots + gameBallsMade
  V_TURNS_WITHOUT_STRIKE,  // turns - bowlliardsStrikes
};

// One row of a page. `format` is applied to ratios and must take one double; FieldText prints
// counts as 64-bit integers without looking at it.
struct StatField {
  const char* label;
  int controlId;
  StatValue numerator;
  StatValue denominator;  // V_NONE: the numerator is shown as a count
  const char* format;
};

constexpr int MAX_FIELDS = 5;
// One tab. `templateId` is the key by which CreateStatsPage finds the page again, and `gameType`
// counts from 1. Unused places in `fields` go at the end.
struct StatPage {
  int title;  // string id
  int templateId;
  int gameType;
  StatField fields[MAX_FIELDS];
};

constexpr StatField BALL_AVERAGE = {"Ball Making Average", 1079, V_BALLS_MADE, V_SHOTS, "%5.3f"};
constexpr StatField PER_TURN = {"Balls Made Per Turn", 1080, V_BALLS_MADE, V_TURNS, "%4.1f"};
constexpr StatField AVERAGE_RUN = {"Average Run", 1257, V_BALLS_MADE, V_SCORING_TURNS, "%4.1f"};
// Fills the places a page does not use; its null label ends the loop over the fields.
constexpr StatField NONE = {nullptr, 0, V_NONE, V_NONE, nullptr};

// The order here is the tab order, not the game type order: the first tab shows type 3, which
// means games[2] and bitmap 403. Some counters serve under another label, such as gameBallShots
// for "High Game" of type 14 and gameBallsMade for the cribbages of type 15.
constexpr StatPage kPages[] = {
    {58113, 186, 3, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN,
                     {"Shots at 9-Ball", 1097, V_GAME_BALL_SHOTS, V_NONE, "%d"},
                     {"9-Ball Shots Made", 1098, V_GAME_BALLS_MADE, V_NONE, "%d"}}},
    {58114, 107, 2, {BALL_AVERAGE, PER_TURN,
                     {"Shots at 8-Ball", 1082, V_GAME_BALL_SHOTS, V_NONE, "%d"},
                     {"8-Balls Made", 1084, V_GAME_BALLS_MADE, V_NONE, "%d"}, NONE}},
    {58115, 188, 1, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN,
                     {"Total Points Scored", 1100, V_POINTS, V_NONE, "%d"},
                     {"Longest Run", 1102, V_BEST_RUN, V_NONE, "%d"}}},
    {58116, 187, 4, {BALL_AVERAGE, PER_TURN, {"Total Points Scored", 1099, V_POINTS, V_NONE, "%d"}, NONE, NONE}},
    {58128, 217, 5, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN,
                     {"Shots at 10-Ball", 1097, V_GAME_BALL_SHOTS, V_NONE, "%d"},
                     {"10-Ball Shots Made", 1098, V_GAME_BALLS_MADE, V_NONE, "%d"}}},
    {58129, 218, 6, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN,
                     {"Shots at 6-Ball", 1097, V_GAME_BALL_SHOTS, V_NONE, "%d"},
                     {"6-Ball Shots Made", 1098, V_GAME_BALLS_MADE, V_NONE, "%d"}}},
    {58130, 221, 7, {BALL_AVERAGE, PER_TURN, NONE, NONE, NONE}},
    {58131, 219, 9, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN, NONE, NONE}},
    {58132, 220, 8, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN, NONE, NONE}},
    {58183, 375, 10, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN, {"Total Points Scored", 1256, V_POINTS, V_NONE, "%d"}, NONE}},
    {58184, 376, 13, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN, NONE, NONE}},
    {58185, 380, 11, {BALL_AVERAGE, PER_TURN, AVERAGE_RUN, NONE, NONE}},
    {58186, 382, 15, {BALL_AVERAGE,
                      {"Cribbages Made Per Turn", 1080, V_GAME_BALLS_MADE, V_TURNS, "%4.1f"},
                      {"Cribbage Completion Average", 1265, V_GAME_BALLS_MADE, V_CRIBBAGE_CHANCES, "%4.1f"},
                      {"Total Cribbages Scored", 1256, V_GAME_BALLS_MADE, V_NONE, "%d"}, NONE}},
    {58187, 383, 12, {{"Point Making Average", 1079, V_POINTS, V_SHOTS, "%5.3f"},
                      {"Points Made Per Turn", 1080, V_POINTS, V_TURNS, "%4.1f"},
                      {"Total Points Scored", 1100, V_POINTS, V_NONE, "%d"},
                      {"Longest Run", 1102, V_BEST_RUN, V_NONE, "%d"}, NONE}},
    {58188, 385, 14, {{"Average", 1272, V_POINTS, V_GAMES_PLAYED, "%5.3f"},
                      {"High Game", 1266, V_GAME_BALL_SHOTS, V_NONE, "%d"},
                      {"Strike Percentage", 1267, V_STRIKES, V_TURNS, "%5.3f"},
                      {"Spare Percentage", 1268, V_SPARES, V_TURNS_WITHOUT_STRIKE, "%4.1f"},
                      {"300 Games", 1257, V_PERFECT_GAMES, V_NONE, "%d"}}},
    {58189, 386, 16, {{"Highest Break", 1270, V_BEST_RUN, V_NONE, "%d"}, BALL_AVERAGE,
                      {"Average Break", 1269, V_POINTS, V_SCORING_TURNS, "%5.3f"},
                      {"Avg. Points on 2nd Ball", 1271, V_COLOUR_POINTS, V_COLOUR_TURNS, "%4.1f"}, NONE}},
    {58190, 391, 17, {{"Highest Run", 1270, V_BEST_RUN, V_NONE, "%d"},
                      {"Average Points Per Turn", 1269, V_POINTS, V_TURNS, "%5.3f"}, NONE, NONE, NONE}},
    {58195, 393, 18, {{"Highest Run", 1270, V_BEST_RUN, V_NONE, "%d"},
                      {"Average Points Per Turn", 1269, V_POINTS, V_TURNS, "%5.3f"}, NONE, NONE, NONE}},
};
constexpr int PAGE_COUNT = sizeof kPages / sizeof kPages[0];
// UserInformationDialog writes one template and one page function per entry into its TabPageSet,
// so a page added above needs TAB_PAGE_MAX changed with it.
static_assert(PAGE_COUNT == TAB_PAGE_MAX, "one page per tab");

// Most counters come from the block of the page's game type; strikes, spares, perfect games and
// the colour counters are fields of the record itself. The 64-bit result leaves room for the sum
// and the difference below.
int64_t Value(const PlayerRecord& r, const GameStatsBlock& b, StatValue v) {
  switch (v) {
    case V_SHOTS: return b.shots;
    case V_BALLS_MADE: return b.ballsMade;
    case V_TURNS: return b.turns;
    case V_SCORING_TURNS: return b.scoringTurns;
    case V_GAME_BALL_SHOTS: return b.gameBallShots;
    case V_GAME_BALLS_MADE: return b.gameBallsMade;
    case V_POINTS: return b.points;
    case V_BEST_RUN: return b.bestRun;
    case V_GAMES_PLAYED: return b.gamesPlayed;
    case V_STRIKES: return r.bowlliardsStrikes;
    case V_SPARES: return r.bowlliardsSpares;
    case V_PERFECT_GAMES: return r.perfectGames;
    case V_COLOUR_TURNS: return r.colourAfterRedTurns;
    case V_COLOUR_POINTS: return r.colourAfterRedPoints;
    case V_CRIBBAGE_CHANCES: return int64_t(b.gameBallShots) + b.gameBallsMade;
    // The turns in which a spare was still possible: 30 turns with 12 strikes leave 18, so 9
    // spares give a ratio of 0.5.
    case V_TURNS_WITHOUT_STRIKE: return int64_t(b.turns) - r.bowlliardsStrikes;
    default: return 0;
  }
}

// Turns a field into its text. With "%5.3f", 45 balls made in 60 shots become "0.750".
std::string FieldText(const PlayerRecord& r, const GameStatsBlock& b, const StatField& f) {
  char text[48];
  const int64_t n = Value(r, b, f.numerator);
  if (f.denominator == V_NONE) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
    return text;
  }
  const int64_t d = Value(r, b, f.denominator);
  // A player who has no shots or turns yet gets dashes here, before the division by zero could
  // happen.
  if (d == 0) return NO_RATIO;
  std::snprintf(text, sizeof text, f.format, static_cast<double>(n) / static_cast<double>(d));
  return text;
}

// Gives the index in kPages, or -1 for an unknown template, which CreateStatsPage answers with a
// null page.
int PageOfTemplate(int templateId) {
  for (int i = 0; i < PAGE_COUNT; ++i)
    if (kPages[i].templateId == templateId) return i;
  return -1;
}

// The control id goes on the value label, not on the caption, so a lookup by id finds the number.
void AddRow(QWidget* page, QGridLayout* grid, int row, const char* label, int id, const std::string& value) {
  grid->addWidget(new QLabel(Text(label), page), row, 0);
  auto* v = new QLabel(QString::fromStdString(value), page);
  SetDlgItemId(v, id);
  v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  v->setMinimumWidth(60);
  grid->addWidget(v, row, 1);
}

// Builds a page from the record that `set` points to at this moment, so a page that already exists
// does not follow later changes. Null when the template is unknown or no record is set. The page
// is a child of `dialog`, but a caller may delete it earlier.
QWidget* CreateStatsPage(QWidget* dialog, const TabPageSet& set, int templateId) {
  const int index = PageOfTemplate(templateId);
  const auto* record = static_cast<const PlayerRecord*>(set.record);
  if (index < 0 || !record) return nullptr;
  const StatPage& p = kPages[index];
  // Game types start at 1 and the array at 0.
  const GameStatsBlock& b = record->games[p.gameType - 1];
  auto* page = new QWidget(dialog);
  page->setObjectName(QStringLiteral("page%1").arg(templateId));
  auto* column = new QVBoxLayout(page);
  auto* picture = new QLabel(page);
  picture->setObjectName(QStringLiteral("gamePicture"));
  picture->setPixmap(DataBitmap(hostState.installDir, BITMAP_GAME_PICTURE + p.gameType));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(picture, 0, Qt::AlignLeft | Qt::AlignTop);
  auto* grid = new QGridLayout();
  column->addLayout(grid);
  char number[16];
  int row = 0;
  std::snprintf(number, sizeof number, "%d", b.rating);
  AddRow(page, grid, row++, "Rating", ID_RATING, number);
  std::snprintf(number, sizeof number, "%d", b.gamesPlayed);
  AddRow(page, grid, row++, "Games Played", ID_PLAYED, number);
  std::snprintf(number, sizeof number, "%d", b.gamesWon);
  AddRow(page, grid, row++, "Games Won", ID_WON, number);
  for (const StatField& f : p.fields) {
    // The first empty entry ends the page, so a field placed after a NONE would not be shown.
    if (!f.label) break;
    AddRow(page, grid, row++, f.label, f.controlId, FieldText(*record, b, f));
  }
  // The empty row below the last field takes the spare height, which keeps the rows of a short
  // page together at the top.
  grid->setRowStretch(row, 1);
  return page;
}

// --- the player list --------------------------------------------------------------------------

struct SelectMemory {
  // Set by the first opening, which also fills in the defaults that depend on the primary player.
  bool openedBefore = false;
  int listType = LIST_HUMAN;
  // The human to select on opening. It is looked up from the primary player's name at the first
  // opening and kept by id, so a later change of that player's name does not lose the selection.
  int32_t humanId = -1;
  bool remotePresent = false;
};
// Lives outside the dialog object, so the chosen list is still known at the next opening.
SelectMemory selectMemory;

// Seat 1 counts as remote when it has a record that is not marked shared.
bool RemotePlayerSeated() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return playersState.seats[1].record && !playersState.seats[1].shared;
}

// The entries hold names and no record pointers, so the lock can be released on return;
// CopyRecordOf looks the record up again when it is needed.
void FillPlayerList(QListWidget* list, int type) {
  list->clear();
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (type == LIST_REMOTE) {
    if (playersState.seats[1].record) list->addItem(DlgText(playersState.seats[1].record->name));
  } else {
    for (const auto& r : GetPlayerDatabase().records)
      if (r->kind == type) list->addItem(DlgText(r->name));
  }
  // Sorted by name, so a row number says nothing about a record's place in the database.
  list->sortItems();
}

// Compares in the converted form that FillPlayerList put into the list. Without a match no row is
// current.
void SelectName(QListWidget* list, const std::string& name) {
  const QString wanted = DlgText(name);
  for (int i = 0; i < list->count(); ++i) {
    if (list->item(i)->text() == wanted) {
      list->setCurrentRow(i);
      return;
    }
  }
  list->setCurrentRow(-1);
}

// A copy of the record a list entry stands for; false when it is gone.
bool CopyRecordOf(int listType, const QString& name, PlayerRecord* out) {
  // Held through both the lookup and the copy, so the record cannot change or vanish under the
  // pointer while other threads keep to the same lock.
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  const PlayerRecord* r = nullptr;
  if (listType == LIST_REMOTE) {
    r = playersState.seats[1].record;
  } else {
    // Turns the displayed text back into the stored byte form, the reverse of the DlgText call
    // that filled the list.
    std::string s = DlgBytes(name);
    r = GetPlayerRecord(GetPlayerIdByName(s.c_str()));
  }
  // `out` is left untouched in this case, so callers must test the result before using their copy.
  if (!r) return false;
  *out = *r;
  return true;
}

// --- User Information -------------------------------------------------------------------------

class UserInformationDialog : public QDialog {
 public:
  // Works on its own copy of the record. `list` still belongs to Select Player and must outlive
  // this dialog, because Step moves its selection.
  UserInformationDialog(QWidget* owner, QListWidget* list, int listType, const PlayerRecord& record)
      : QDialog(owner), list_(list), listType_(listType), record_(record) {
    setObjectName("UserInformation");
    tabs_ = new QTabBar(this);
    SetDlgItemId(tabs_, ID_TABS);
    tabs_->setObjectName("tabs");
    tabs_->setUsesScrollButtons(true);
    set_.tabControl = tabs_;
    // Points at the member, not at the argument, so that Step can replace the contents and the
    // pointer stays valid.
    set_.record = &record_;
    for (int i = 0; i < PAGE_COUNT; ++i) {
      tabs_->addTab(Text(LoadStringText(kPages[i].title)));
      set_.pageTemplate[i] = kPages[i].templateId;
      set_.pageProc[i] = CreateStatsPage;
    }
    SetTabPageSet(this, &set_);

    // The page area fits the largest page.
    QSize largest;
    // Builds every page once just to measure it and deletes it at once; the dialog has a fixed
    // size, so it must fit the largest page from the start.
    for (int i = 0; i < PAGE_COUNT; ++i) {
      QWidget* probe = CreateStatsPage(this, set_, kPages[i].templateId);
      if (!probe) continue;
      largest = largest.expandedTo(probe->sizeHint());
      delete probe;
    }
    // An average character width of 8 pixels gives a margin of 8 / 4 + 4 = 6.
    const int margin = fontMetrics().averageCharWidth() / 4 + 4;
    const int barHeight = tabs_->sizeHint().height();
    // Never narrower than 420: a largest page of 300 with margins of 6 would need 312 and is
    // widened.
    const int width = qMax(largest.width() + 2 * margin, 420);
    tabs_->setGeometry(margin, margin, width - 2 * margin, barHeight);
    // Given as left, top, right and bottom: a width of 420 and a margin of 6 run from 6 to 414.
    // The page starts right under the tab bar.
    set_.pageRect = {margin, margin + barHeight, width - margin, margin + barHeight + largest.height()};

    auto* ok = Button("OK", ID_OK);
    auto* next = Button("Next Player", ID_NEXT);
    auto* previous = Button("Previous Player", ID_PREVIOUS);
    // There is no layout here; the buttons are placed by hand under the page area, OK at the left
    // and the other two from the right edge inwards.
    const int y = set_.pageRect.bottom + margin;
    ok->move(margin, y);
    previous->move(width - margin - previous->width(), y);
    next->move(previous->x() - margin - next->width(), y);
    setFixedSize(width, y + ok->height() + margin);
    ok->setDefault(true);

    // Connected after the tabs are added, because the first addTab emits currentChanged while the
    // page area is still unknown. The first page is therefore shown by the explicit call at the
    // end.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int) { ShowTabPage(this); });
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(next, &QPushButton::clicked, this, [this] { Step(1); });
    connect(previous, &QPushButton::clicked, this, [this] { Step(-1); });
    setWindowTitle(DlgText(record_.name));
    ShowTabPage(this);
  }

  // Deletes the current page while `set_` still exists, then withdraws the set from the dialog,
  // because the pointer registered in the constructor leads to a member that is about to go.
  ~UserInformationDialog() override {
    if (set_.currentPage) delete set_.currentPage;
    set_.currentPage = nullptr;
    SetTabPageSet(this, nullptr);
  }

 private:
  QPushButton* Button(const char* label, int id) {
    auto* b = new QPushButton(Text(label), this);
    SetDlgItemId(b, id);
    // Gives the button its final size now, as the constructor computes positions from its width
    // and height.
    b->adjustSize();
    return b;
  }

  // Moves the selection of the player list one entry, wrapping at both ends.
  void Step(int delta) {
    const int count = list_ ? list_->count() : 0;
    // The remote list has one entry at most, so there is nobody to step to.
    if (count == 0 || listType_ == LIST_REMOTE) return;
    int row = list_->currentRow();
    // Adding `count` keeps the sum from going negative: with 5 entries, row 0 and a step of -1
    // give 4, and row 4 and a step of 1 give 0. Without a current row it starts at the first
    // entry.
    row = row < 0 ? 0 : (row + delta + count) % count;
    // This moves the selection in Select Player too, so that dialog is left on the player stepped
    // to last.
    list_->setCurrentRow(row);
    PlayerRecord copy;
    // If the record has gone since the list was filled, the selection has moved but the page keeps
    // the former player.
    if (!CopyRecordOf(listType_, list_->item(row)->text(), &copy)) return;
    record_ = copy;
    setWindowTitle(DlgText(record_.name));
    // Asks for the page again, so that it is built from the record just copied; the chosen tab
    // stays.
    ShowTabPage(this);
  }

  QListWidget* list_;
  int listType_;
  PlayerRecord record_;
  QTabBar* tabs_ = nullptr;
  TabPageSet set_;
};

// --- Select Player ----------------------------------------------------------------------------

class SelectPlayerDialog : public QDialog {
 public:
  explicit SelectPlayerDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Text("Select Player"));
    setObjectName("SelectPlayer");
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    SetDlgItemId(list_, ID_PLAYER_LIST);
    layout->addWidget(list_);
    auto* side = new QVBoxLayout();
    human_ = Radio("Human Players", ID_HUMAN, side);
    computer_ = Radio("Computer Players", ID_COMPUTER, side);
    remote_ = Radio("Remote Player", ID_REMOTE, side);
    side->addStretch(1);
    statistics_ = new QPushButton(Text("Statistics"), this);
    SetDlgItemId(statistics_, ID_OK);
    statistics_->setDefault(true);
    auto* cancel = new QPushButton(Text("Cancel"), this);
    SetDlgItemId(cancel, ID_CANCEL);
    side->addWidget(statistics_);
    side->addWidget(cancel);
    layout->addLayout(side);

    connect(human_, &QRadioButton::clicked, this, [this] { ShowHumans(); });
    connect(computer_, &QRadioButton::clicked, this, [this] { ShowList(LIST_COMPUTER); });
    connect(remote_, &QRadioButton::clicked, this, [this] { ShowList(LIST_REMOTE); });
    // The Statistics button follows the selection, so it cannot be pressed while no player is
    // chosen.
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { statistics_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OpenStatistics(); });
    connect(statistics_, &QPushButton::clicked, this, [this] { OpenStatistics(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Comes last, because it uses the list, the radio buttons and the Statistics button made
    // above.
    Open();
  }

  // Cancel and the Esc key both end here, so the main window is redrawn either way. Opening the
  // statistics does not close this dialog.
  void reject() override {
    RedrawMainWindow();
    QDialog::reject();
  }

 private:
  // Buttons with the same parent exclude each other in Qt, so no button group is needed and
  // checking one clears the others.
  QRadioButton* Radio(const char* label, int id, QVBoxLayout* layout) {
    auto* r = new QRadioButton(Text(label), this);
    SetDlgItemId(r, id);
    layout->addWidget(r);
    return r;
  }

  // Restores the list of the last opening. setChecked does not emit clicked, so each case fills
  // its list itself as well as setting the radio button.
  void Open() {
    const bool remote = RemotePlayerSeated();
    remote_->setEnabled(remote);
    SelectMemory& m = selectMemory;
    if (!m.openedBefore) {
      m.openedBefore = true;
      m.humanId = GetPlayerIdByName(playersState.primaryPlayerName);
      m.listType = LIST_HUMAN;
    }
    // The remote list only stands while seat 1 holds the remote player's own record.
    if (m.listType == LIST_REMOTE && !remote) m.listType = LIST_HUMAN;
    m.remotePresent = remote;
    switch (m.listType) {
      case LIST_REMOTE:
        ShowList(LIST_REMOTE);
        remote_->setChecked(true);
        // ShowList leaves nothing selected; the single remote entry is selected here to spare the
        // user a click.
        if (list_->count() > 0) list_->setCurrentRow(0);
        break;
      case LIST_COMPUTER:
        ShowList(LIST_COMPUTER);
        computer_->setChecked(true);
        break;
      default: {
        listType_ = LIST_HUMAN;
        FillPlayerList(list_, LIST_HUMAN);
        human_->setChecked(true);
        // Taken after FillPlayerList has released its own lock, and held until the name of the
        // record found has been used.
        PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
        const PlayerRecord* r = GetPlayerRecord(m.humanId);
        // When the remembered record no longer exists, the primary player's name is tried instead.
        SelectName(list_, r ? r->name : std::string(playersState.primaryPlayerName));
        break;
      }
    }
    statistics_->setEnabled(!list_->selectedItems().isEmpty());
  }

  // A click on the human list always goes back to the primary player, whereas Open goes by the
  // remembered id.
  void ShowHumans() {
    listType_ = selectMemory.listType = LIST_HUMAN;
    FillPlayerList(list_, LIST_HUMAN);
    SelectName(list_, playersState.primaryPlayerName);
    statistics_->setEnabled(true);
    // The primary player may be missing from the list; then there is nothing to show and the
    // button goes off again.
    if (list_->selectedItems().isEmpty()) statistics_->setEnabled(false);
  }

  // Remembers the type for the next opening and leaves no entry selected, so Statistics stays
  // disabled until the user picks one.
  void ShowList(int type) {
    listType_ = selectMemory.listType = type;
    FillPlayerList(list_, type);
    list_->setCurrentRow(-1);
    list_->clearSelection();
    statistics_->setEnabled(false);
  }

  void OpenStatistics() {
    QListWidgetItem* item = list_->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!item || list_->selectedItems().isEmpty()) return;
    PlayerRecord copy;
    // The player may have been removed since the list was filled; then nothing opens.
    if (!CopyRecordOf(listType_, item->text(), &copy)) return;
    UserInformationDialog info(this, list_, listType_, copy);
    RunModalDialog(info, MODAL_REDRAW_AFTER);
  }

  QListWidget* list_ = nullptr;
  QRadioButton* human_ = nullptr;
  QRadioButton* computer_ = nullptr;
  QRadioButton* remote_ = nullptr;
  QPushButton* statistics_ = nullptr;
  int listType_ = LIST_HUMAN;
};

}  // namespace

// Neither argument is used; which list and player come up depends on selectMemory.
int SelectPlayerDlgProc(int, const std::string&) {
  return RunDialog<SelectPlayerDialog>(MODAL_FIT | MODAL_RESULT_ACCEPTED);
}

// The next opening then counts as the first again: it shows the human list and looks the primary
// player up anew.
void ForgetSelectPlayerChoices() { selectMemory = SelectMemory{}; }
