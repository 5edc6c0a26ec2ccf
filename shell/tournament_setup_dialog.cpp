// The "Tournament Setup" dialog: the game, the size, strength and type of the tournament, the
// match length, handicaps, the table and the shot clock. The settings change as the controls
// do; Cancel puts back what was in force when the dialog opened.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dialog/qt_dialog.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "shell/shot_clock_group.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "players/players_state.h"
#include "shell/shell_state.h"

namespace {

constexpr int ID_OK = 1, ID_CANCEL = 2;
constexpr int ID_GAME_LIST = 1121;
constexpr int ID_SIZE_4 = 1132, ID_SIZE_8 = 1133, ID_SIZE_16 = 1134;
// First of three consecutive ids: 1135, 1136 and 1137 are Easy, Medium and Hard. Handlers subtract
// it to get the strength, so the order of ids and strengths must match.
constexpr int ID_EASY = 1135;
// First of four consecutive ids, 1138 to 1141, in the order of the tournament types.
constexpr int ID_WORLD = 1138;
constexpr int ID_MATCH_LABEL = 1199, ID_MATCH_LENGTH = 1200;
constexpr int ID_HANDICAPPED = 1176;
// First of three consecutive ids, 1153 to 1155, in the order of the table setups.
constexpr int ID_AMATEUR = 1153;
constexpr int ID_CHAMP_POOL = 1273, ID_BAR_POOL = 1274, ID_SNOOKER = 1275;
constexpr int ID_USE_CLOCK = 1282, ID_SECONDS = 1034, ID_EXTENSIONS = 1041, ID_LENGTH = 1042;
constexpr int ID_SECONDS_LABEL = 1284, ID_EXTENSIONS_LABEL = 1286, ID_LENGTH_LABEL = 1287;
// Filled by position, so the order has to follow the fields of ShotClockGroupIds.
constexpr ShotClockGroupIds kClockIds = {ID_USE_CLOCK,     ID_SECONDS,          ID_EXTENSIONS,  ID_LENGTH,
                                         ID_SECONDS_LABEL, ID_EXTENSIONS_LABEL, ID_LENGTH_LABEL};
constexpr int CLOCK_EDIT_WIDTH = 60;

constexpr int MATCH_FOCUS_CHARS = 3;  // read when the edit loses the focus
constexpr int MATCH_OK_CHARS = 6;     // read on OK
constexpr int CLOCK_OK_CHARS = 7;
constexpr int HANDICAP_MIN_RACE = 3;
constexpr int SHOT_CLOCK_SHOWN_DEFAULT = 30;
constexpr int STRING_ROSTER_TOO_SMALL = 58600;

// These do not follow the order of the table buttons: Bar Pool is the second button but kind 3, so
// ids are mapped one by one instead of subtracted.
constexpr int TABLE_CHAMP = 1, TABLE_SNOOKER_KIND = 2, TABLE_BAR = 3;

QString Text(const char* s) { return QString::fromUtf8(s); }

// The number at the start of the first `chars` characters of `text`, read the way every
// dialog reads its edits.
int ReadNumber(const QString& text, int chars) {
  std::string s = text.left(chars).toStdString();
  std::memset(shellState.dialogText, 0, sizeof shellState.dialogText);
  // The last byte stays zero from the memset, so even text that fills the buffer ends properly.
  std::strncpy(shellState.dialogText, s.c_str(), sizeof shellState.dialogText - 1);
  return ParseDlgNumber();
}

// Game type and eight-ball rules are left out because RestoreSettings derives both from gameRow.
// KeepSettings fills the fields by position, so a change of order here must be made there as well.
struct KeptSettings {
  int32_t type, strength, handicapped, raceLength, pointsGoal, tableKind, tableSetup;
  int32_t extensionSeconds, extensions, shotClock, gameRow;
  int16_t playerCount;
};

KeptSettings KeepSettings() {
  return {tournamentState.tournamentType,         tournamentState.opponentStrength,          tournamentState.tournamentHandicapF, tournamentState.tournamentRaceLength,
          tournamentState.tournamentPointsGoal,   tournamentState.tournamentTableKind,       tournamentState.tournamentTableSetup, tournamentState.tournamentExtensionSeconds,
          tournamentState.tournamentExtensions,   tournamentState.tournamentShotClock,       tournamentState.tournamentGameRow,   tournamentState.tournamentPlayerCount};
}

void RestoreSettings(const KeptSettings& k) {
  tournamentState.tournamentType = k.type;
  tournamentState.opponentStrength = k.strength;
  tournamentState.tournamentHandicapF = k.handicapped;
  tournamentState.tournamentRaceLength = k.raceLength;
  tournamentState.tournamentPointsGoal = k.pointsGoal;
  tournamentState.tournamentTableKind = k.tableKind;
  tournamentState.tournamentTableSetup = k.tableSetup;
  tournamentState.tournamentExtensionSeconds = k.extensionSeconds;
  tournamentState.tournamentExtensions = k.extensions;
  tournamentState.tournamentShotClock = k.shotClock;
  tournamentState.tournamentPlayerCount = k.playerCount;
  // A row outside the table falls back to the default one. Type and rules are then read from the
  // same row, which keeps the three in agreement.
  int row = k.gameRow >= 0 && k.gameRow < TOURNAMENT_GAME_ROWS ? k.gameRow : DEFAULT_GAME_ROW;
  tournamentState.tournamentGameRow = row;
  tournamentState.tournamentGameType = tournamentGameRows[row].gameType;
  tournamentState.tournamentEightBallRules = tournamentGameRows[row].eightBallRules;
}

class TournamentSetupDialog : public QDialog {
 public:
  explicit TournamentSetupDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Text("Tournament Setup"));
    setObjectName("TournamentSetup");
    // Build must come first, because Open finds the controls by the ids given to them there. The
    // signals are already connected when Open sets the first values.
    Build();
    Open();
  }

 private:
  QRadioButton* Radio(QWidget* parent, QButtonGroup* group, QBoxLayout* layout, int id, const char* label) {
    auto* b = new QRadioButton(Text(label), parent);
    // The same number serves as dialog item id and as group id, so the idClicked handlers receive
    // the item id.
    SetDlgItemId(b, id);
    group->addButton(b, id);
    layout->addWidget(b);
    return b;
  }

  QButtonGroup* RadioGroup(QGridLayout* grid, int row, int column, const char* title, int firstId,
                           std::initializer_list<const char*> labels, const int* ids = nullptr) {
    auto* box = new QGroupBox(Text(title), this);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(this);
    int k = 0;
    for (const char* label : labels) {
      // Without an id list the buttons count up from firstId: 1132 with three labels gives 1132,
      // 1133 and 1134. A list must hold an entry for every label.
      Radio(box, group, layout, ids ? ids[k] : firstId + k, label);
      ++k;
    }
    grid->addWidget(box, row, column);
    return group;
  }

  QLineEdit* Edit(QWidget* parent, int id) {
    auto* e = new QLineEdit(parent);
    SetDlgItemId(e, id);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(60);
    return e;
  }

  void Build() {
    auto* grid = new QGridLayout(this);

    auto* gameBox = new QGroupBox(Text("&Game"), this);
    auto* gameLayout = new QVBoxLayout(gameBox);
    list_ = new QListWidget(gameBox);
    SetDlgItemId(list_, ID_GAME_LIST);
    list_->setMinimumWidth(180);
    gameLayout->addWidget(list_);
    grid->addWidget(gameBox, 0, 0, 3, 1);

    sizes_ = RadioGroup(grid, 0, 1, "&Number of Players", ID_SIZE_4, {"4", "8", "16"});
    strengths_ = RadioGroup(grid, 1, 1, "&Opponent Strength", ID_EASY, {"Easy", "Medium", "Hard"});
    types_ = RadioGroup(grid, 0, 2, "&Tournament Type", ID_WORLD,
                        {"World Championship", "Regional Championship", "City Championship", "Local Championship"});

    auto* matchBox = new QGroupBox(Text("&Match Length"), this);
    auto* matchLayout = new QHBoxLayout(matchBox);
    auto* matchLabel = new QLabel(Text("Games"), matchBox);
    SetDlgItemId(matchLabel, ID_MATCH_LABEL);
    QLineEdit* matchEdit = Edit(matchBox, ID_MATCH_LENGTH);
    matchLayout->addWidget(matchLabel);
    matchLayout->addWidget(matchEdit);
    auto* handicapped = new QCheckBox(Text("&Handicapped ?"), matchBox);
    SetDlgItemId(handicapped, ID_HANDICAPPED);
    matchLayout->addWidget(handicapped);
    grid->addWidget(matchBox, 1, 2);

    setups_ = RadioGroup(grid, 2, 1, "&Table Setup", ID_AMATEUR, {"Amateur", "Professional", "Championship"});
    static const int kTableIds[] = {ID_CHAMP_POOL, ID_BAR_POOL, ID_SNOOKER};
    tables_ = RadioGroup(grid, 2, 2, "&Table", 0, {"Champ. Pool", "Bar Pool", "Snooker"}, kTableIds);

    // The clock controls are created inside this call, so they can be looked up by id only after
    // it.
    QGroupBox* clockBox = BuildShotClockGroup(this, kClockIds, {CLOCK_EDIT_WIDTH, 0});
    auto* useClock = static_cast<QCheckBox*>(Item(ID_USE_CLOCK));
    grid->addWidget(clockBox, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton(Text("OK"), this);
    SetDlgItemId(ok, ID_OK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text("Cancel"), this);
    SetDlgItemId(cancel, ID_CANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 2);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int) { OnGameRow(); });
    // idClicked fires for a user's click but not for setChecked, so Open can set the buttons
    // without running these handlers.
    connect(sizes_, &QButtonGroup::idClicked, this, [](int id) {
      tournamentState.tournamentPlayerCount = static_cast<int16_t>(id == ID_SIZE_4 ? 4 : id == ID_SIZE_8 ? 8 : 16);
    });
    connect(strengths_, &QButtonGroup::idClicked, this, [](int id) { tournamentState.opponentStrength = id - ID_EASY; });
    connect(types_, &QButtonGroup::idClicked, this, [this](int id) { OnType(id - ID_WORLD); });
    connect(setups_, &QButtonGroup::idClicked, this, [](int id) { tournamentState.tournamentTableSetup = id - ID_AMATEUR; });
    connect(tables_, &QButtonGroup::idClicked, this, [](int id) {
      tournamentState.tournamentTableKind = id == ID_CHAMP_POOL ? TABLE_CHAMP : id == ID_BAR_POOL ? TABLE_BAR : TABLE_SNOOKER_KIND;
    });
    connect(handicapped, &QCheckBox::clicked, this, [this] {
      // Flips the stored flag instead of reading the box; the two agree because Open sets the box
      // from the flag.
      tournamentState.tournamentHandicapF = tournamentState.tournamentHandicapF ? 0 : 1;
      // Switching handicaps on can raise the race to three, so the number is shown again.
      ShowMatchLength();
    });
    connect(useClock, &QCheckBox::toggled, this, [this](bool on) { EnableClock(on); });
    connect(matchEdit, &QLineEdit::editingFinished, this, [this] { TakeMatchLength(MATCH_FOCUS_CHARS); });
    connect(EditOf(ID_SECONDS), &QLineEdit::editingFinished, this, [this] {
      // A typed 4 becomes 5 as soon as the edit is left. OnOk applies the range again when it
      // stores the number.
      if (ReadNumber(EditOf(ID_SECONDS)->text(), CLOCK_OK_CHARS) < SHOT_CLOCK_MIN_SECONDS)
        EditOf(ID_SECONDS)->setText(Text("5"));
    });
    connect(EditOf(ID_EXTENSIONS), &QLineEdit::editingFinished, this, [this] {
      // Resets to 0 above the maximum, the same result ClampSetupField gives on OK.
      if (ReadNumber(EditOf(ID_EXTENSIONS)->text(), CLOCK_OK_CHARS) > SHOT_CLOCK_EXTENSIONS_MAX)
        EditOf(ID_EXTENSIONS)->setText(Text("0"));
    });
    connect(EditOf(ID_LENGTH), &QLineEdit::editingFinished, this, [this] {
      // A sign is no digit: "-5" reads as no number at all.
      if (EditOf(ID_LENGTH)->text().trimmed().startsWith(QLatin1Char('-'))) EditOf(ID_LENGTH)->setText(Text("0"));
    });
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }

  QWidget* Item(int id) { return FindDlgItem(this, id); }
  // The cast is unchecked: the id must belong to a line edit that has already been built.
  QLineEdit* EditOf(int id) { return static_cast<QLineEdit*>(Item(id)); }
  QAbstractButton* ButtonOf(int id) { return static_cast<QAbstractButton*>(Item(id)); }
  bool Straight() const { return tournamentState.tournamentGameType == GAME_STRAIGHT_POOL; }

  void SetNumber(int id, int value) { EditOf(id)->setText(QString::number(value)); }

  void Open() {
    // Taken before the corrections below, so Cancel also undoes those made to size, strength, type
    // and table.
    kept_ = KeepSettings();
    // Until the player enters a length, the default for the game and tournament type is shown.
    raceEdited_ = pointsEdited_ = false;
    // Writing the kept values back changes nothing but a bad row, which becomes the default row
    // with its matching type and rules.
    if (tournamentState.tournamentGameRow < 0 || tournamentState.tournamentGameRow >= TOURNAMENT_GAME_ROWS) RestoreSettings(kept_);
    // Filling the list and choosing its row emit currentRowChanged; the flag makes OnGameRow
    // ignore those signals.
    filling_ = true;
    for (int row = 0; row < TOURNAMENT_GAME_ROWS; ++row) {
      auto* item = new QListWidgetItem(QString::fromStdString(TournamentGameRowText(row)), list_);
      // Each item carries its row number, which ListRow reads back instead of relying on the list
      // position.
      item->setData(Qt::UserRole, row);
    }
    list_->setCurrentRow(tournamentState.tournamentGameRow);
    filling_ = false;
    ShowMatchLength();
    int sizeId = tournamentState.tournamentPlayerCount == 4 ? ID_SIZE_4 : tournamentState.tournamentPlayerCount == 16 ? ID_SIZE_16 : ID_SIZE_8;
    // Any size other than 4 or 16 counts as 8: a stored 6 checks the "8" button and is stored as
    // 8.
    if (tournamentState.tournamentPlayerCount != 4 && tournamentState.tournamentPlayerCount != 16) tournamentState.tournamentPlayerCount = 8;
    ButtonOf(sizeId)->setChecked(true);
    // The range is checked before the value is added to ID_EASY, since a strength of 3 would give
    // 1138, the id of a tournament type.
    if (tournamentState.opponentStrength < STRENGTH_EASY || tournamentState.opponentStrength > STRENGTH_HARD) tournamentState.opponentStrength = STRENGTH_MEDIUM;
    ButtonOf(ID_EASY + tournamentState.opponentStrength)->setChecked(true);
    if (tournamentState.tournamentType < TOURNAMENT_WORLD || tournamentState.tournamentType > TOURNAMENT_LOCAL) tournamentState.tournamentType = TOURNAMENT_CITY;
    ButtonOf(ID_WORLD + tournamentState.tournamentType)->setChecked(true);
    // The setup follows the tournament type each time the dialog opens; the earlier one returns
    // only on Cancel.
    tournamentState.tournamentTableSetup = TournamentTypeTableSetup(tournamentState.tournamentType);
    ButtonOf(ID_AMATEUR + tournamentState.tournamentTableSetup)->setChecked(true);
    int tableId = tournamentState.tournamentTableKind == TABLE_BAR ? ID_BAR_POOL
                  : tournamentState.tournamentTableKind == TABLE_SNOOKER_KIND ? ID_SNOOKER
                                                               : ID_CHAMP_POOL;
    // A kind that is neither bar nor snooker is stored as the championship table, in step with the
    // button checked next.
    if (tableId == ID_CHAMP_POOL) tournamentState.tournamentTableKind = TABLE_CHAMP;
    ButtonOf(tableId)->setChecked(true);
    static_cast<QCheckBox*>(Item(ID_HANDICAPPED))->setChecked(tournamentState.tournamentHandicapF != 0);

    // The clock fields start from the shot clock in force, not from the tournament's own clock
    // settings.
    int seconds = GetShotClockLimit();
    uint8_t extensions = 0;
    int16_t length = 0;
    GetShotClockExtensions(&extensions, &length);
    // Limits under 5 seconds are shown as 30, so a stopped clock offers a usable number once the
    // box is checked.
    SetNumber(ID_SECONDS, seconds < SHOT_CLOCK_MIN_SECONDS ? SHOT_CLOCK_SHOWN_DEFAULT : seconds);
    SetNumber(ID_EXTENSIONS, extensions);
    SetNumber(ID_LENGTH, length);
    auto* useClock = static_cast<QCheckBox*>(Item(ID_USE_CLOCK));
    useClock->setChecked(seconds > 0);
    // Called directly because toggled is not emitted when the box already has the wanted state, as
    // with a new unchecked box and a limit of 0.
    EnableClock(seconds > 0);
    Item(ID_OK)->setEnabled(true);
  }

  void EnableClock(bool on) { EnableShotClockFields(this, kClockIds, on); }

  void ShowMatchLength() {
    auto* label = static_cast<QLabel*>(Item(ID_MATCH_LABEL));
    int value;
    if (Straight()) {
      label->setText(Text("Points"));
      value = pointsEdited_ ? tournamentState.tournamentPointsGoal : DefaultTournamentMatchLength(tournamentState.tournamentGameType, tournamentState.tournamentType);
    } else {
      label->setText(Text("Games"));
      // Raises the stored race as well, even while the default is on show.
      if (tournamentState.tournamentHandicapF && tournamentState.tournamentRaceLength < HANDICAP_MIN_RACE) tournamentState.tournamentRaceLength = HANDICAP_MIN_RACE;
      value = raceEdited_ ? tournamentState.tournamentRaceLength : DefaultTournamentMatchLength(tournamentState.tournamentGameType, tournamentState.tournamentType);
      // A handicapped race is never shorter than three games, the default included.
      if (tournamentState.tournamentHandicapF && value < HANDICAP_MIN_RACE) value = HANDICAP_MIN_RACE;
    }
    // Setting text from code does not emit editingFinished, so this does not lead back into
    // TakeMatchLength.
    SetNumber(ID_MATCH_LENGTH, value);
  }

  // Reads the edit in the unit of the current game and stores points and games separately. Each
  // has its own edited flag, so switching between straight pool and another game brings back the
  // number entered for each.
  void TakeMatchLength(int chars) {
    int n = ReadNumber(EditOf(ID_MATCH_LENGTH)->text(), chars);
    if (Straight()) {
      tournamentState.tournamentPointsGoal = ClampSetupField(SETUP_POINTS_GOAL, n);
      pointsEdited_ = true;
    } else {
      // With handicaps a typed 1 becomes 3; without them it stays 1. In both cases 120 is then cut
      // to 99.
      if (tournamentState.tournamentHandicapF && n < HANDICAP_MIN_RACE) n = HANDICAP_MIN_RACE;
      tournamentState.tournamentRaceLength = ClampSetupField(SETUP_GAMES_PER_MATCH, n);
      raceEdited_ = true;
    }
    // Writes the accepted number back, so the edit shows what was stored rather than what was
    // typed.
    ShowMatchLength();
  }

  void SelectRow(int row) {
    // Row -1, which ListRow gives when nothing is selected, leaves the current game as it is.
    if (row < 0 || row >= TOURNAMENT_GAME_ROWS) return;
    tournamentState.tournamentGameRow = row;
    tournamentState.tournamentGameType = tournamentGameRows[row].gameType;
    tournamentState.tournamentEightBallRules = tournamentGameRows[row].eightBallRules;
  }

  int ListRow() const {
    QListWidgetItem* item = list_->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
  }

  void OnGameRow() {
    if (filling_) return;
    SelectRow(ListRow());
    // The new game may count in the other unit, so both the label and the number have to be
    // refreshed.
    ShowMatchLength();
  }

  void OnType(int type) {
    // A new tournament type drops lengths entered earlier, so its own defaults are shown.
    raceEdited_ = pointsEdited_ = false;
    tournamentState.tournamentType = type;
    tournamentState.tournamentTableSetup = TournamentTypeTableSetup(type);
    ShowMatchLength();
    // Checking the button emits no idClicked, which is why the setup is stored separately above.
    ButtonOf(ID_AMATEUR + tournamentState.tournamentTableSetup)->setChecked(true);
  }

  void OnOk() {
    // Reads the edit even when the player never touched it, so a default on show is stored as the
    // chosen length.
    TakeMatchLength(MATCH_OK_CHARS);
    SelectRow(ListRow());
    if (Straight()) tournamentState.tournamentRaceLength = 1;  // one game to the points goal
    if (static_cast<QCheckBox*>(Item(ID_USE_CLOCK))->isChecked()) {
      // Seconds are held to 5 or more here, which leaves 0 free to mean that no clock runs.
      tournamentState.tournamentShotClock = ClampSetupField(SETUP_CLOCK_SECONDS, ReadNumber(EditOf(ID_SECONDS)->text(), CLOCK_OK_CHARS));
      tournamentState.tournamentExtensions =
          ClampSetupField(SETUP_CLOCK_EXTENSIONS, ReadNumber(EditOf(ID_EXTENSIONS)->text(), CLOCK_OK_CHARS));
      tournamentState.tournamentExtensionSeconds =
          ClampSetupField(SETUP_CLOCK_LENGTH, ReadNumber(EditOf(ID_LENGTH)->text(), CLOCK_OK_CHARS));
    } else {
      // Only the limit is cleared; the extension count and length keep their earlier values.
      tournamentState.tournamentShotClock = 0;
    }
    RedrawMainWindow();
    done(1);
  }

  // QDialog also calls this for Escape and for closing the window, so those act like Cancel.
  void reject() override {
    // The controls have already changed the live settings, so they must be put back before the
    // redraw.
    RestoreSettings(kept_);
    RedrawMainWindow();
    done(0);
  }

  QListWidget* list_ = nullptr;
  QButtonGroup* sizes_ = nullptr;
  QButtonGroup* strengths_ = nullptr;
  QButtonGroup* types_ = nullptr;
  QButtonGroup* setups_ = nullptr;
  QButtonGroup* tables_ = nullptr;
  // State when the dialog opened, written back by reject.
  KeptSettings kept_{};
  // Set once a race length is taken from the edit; until then the default is shown.
  bool raceEdited_ = false;
  bool pointsEdited_ = false;
  // True while Open fills the game list.
  bool filling_ = false;
};

}  // namespace

// The parameters are unused and only give the function the shape of the other dialog procedures.
int TournamentSetupDlgProc(int, const std::string&) {
  return RunDialog<TournamentSetupDialog>(MODAL_FIT | MODAL_RESULT_ACCEPTED);
}

void RunTournamentSetup() {
  // A cancelled dialog gives 0 or less and starts nothing.
  if (TournamentSetupDlgProc(DIALOG_TOURNAMENT_SETUP, std::string()) <= 0) return;
  // The settings are already stored when this runs, so StartTournament takes no arguments; when it
  // fails, the player gets a warning.
  if (!StartTournament()) ShowWarning(STRING_ROSTER_TOO_SMALL);
}
