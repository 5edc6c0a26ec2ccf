// The "Game Setup" dialog: who plays, which game on which table, the goals, the table
// properties and the shot clock of the next game. It works on pendingSetup and a copy of the
// table properties; nothing live changes while it is open.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "shell/dialog_helpers.h"
#include "shell/menu_commands.h"
#include "shell/menus.h"
#include "shell/shot_clock_group.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {

// Builds and runs a modal Qt dialog for choosing the next game. Build creates the controls and
// connects their signals, then Open fills them from pendingSetup and a ReadMenuState snapshot.
// Clicks update working members such as playMode_, tableKind_, gameMarker_ and props_, and the
// Update and Enable methods then bring the other controls into line. OnOk writes the choices to
// pendingSetup and shellState.setupTableProps; Cancel closes without storing them.
constexpr int ID_OK = 1, ID_CANCEL = 2;
constexpr int ID_GAMES_PER_MATCH = 1020, ID_POINTS = 1021;
constexpr int ID_AMATEUR = 1103, ID_PRO = 1104, ID_CHAMP = 1105;
constexpr int ID_TABLE_SPEED = 1108, ID_POCKET_SIZE = 1109, ID_POCKET_CUT = 1110, ID_RAIL_SPEED = 1111;
constexpr int ID_CUSTOMISED = 1201;
constexpr int ID_USE_CLOCK = 1282, ID_SECONDS = 1034, ID_EXTENSIONS = 1041, ID_LENGTH = 1042;
constexpr int ID_SECONDS_LABEL = 1283, ID_EXTENSIONS_LABEL = 1284, ID_LENGTH_LABEL = 1285;
constexpr ShotClockGroupIds kClockIds = {ID_USE_CLOCK,     ID_SECONDS,          ID_EXTENSIONS,  ID_LENGTH,
                                         ID_SECONDS_LABEL, ID_EXTENSIONS_LABEL, ID_LENGTH_LABEL};
constexpr int CLOCK_EDIT_WIDTH = 50;

constexpr int PLAY_MODE_COUNT = 6;
// Indexed by play mode, as are the labels below: mode 3 has button 1013, "Remote Player". A new
// mode needs an entry in both arrays and in kPlayModeOrder.
constexpr int kPlayModeIds[PLAY_MODE_COUNT] = {1015, 1012, 1014, 1013, 1064, 1022};
constexpr const char* kPlayModeLabels[PLAY_MODE_COUNT] = {
    "Trick/Setup Shots", "Another Player", "Computer Player", "Remote Player", "Practice by Myself",
    "Shark Skins "};
// Button order in the dialog: Another Player, Remote, Computer, Trick/Setup, Practice, Shark Skins.
constexpr int kPlayModeOrder[PLAY_MODE_COUNT] = {1, 3, 2, 0, 4, 5};

// Indexed by table kind, which starts at 1; entry 0 is a placeholder that keeps kind and index
// equal. Kind 3, for example, is button 1274, "Bar Pool".
constexpr int kTableIds[5] = {0, 1273, 1275, 1274, 1276};
constexpr const char* kTableLabels[5] = {"", "Champ. Pool", "Snooker", "Bar Pool", "Billiards"};
constexpr int kTableOrder[4] = {1, 3, 2, 4};

constexpr int POOL_CHAMP = 1, POOL_BAR = 3;

// Ties one radio button to a game. Eight ball has several buttons with the same gameType, told
// apart by eightBallRules, so gameType alone does not identify a button.
struct GameButton {
  int gameType;
  int eightBallRules;  // -1 for the other games
  int id;
  const char* label;
};
// InitGameRadioIds: the game radio buttons with their game types, 8-ball variants included.
constexpr GameButton kGameButtons[] = {
    {1, -1, 1016, "Straight Pool"},
    {2, 0, 1017, "Eight Ball (BCA Rules)"},
    {2, 3, 1029, "Eight Ball (APA Rules)"},
    {2, 1, 1023, "Eight Ball (Bar Rules)"},
    {2, 2, 1024, "Eight Ball (UK Rules)"},
    {3, -1, 1018, "Nine Ball"},
    {4, -1, 1019, "Rotation"},
    {5, -1, 1026, "Ten Ball"},
    {6, -1, 1025, "Six Ball"},
    {7, -1, 1027, "Three Ball"},
    {8, -1, 1028, "One Pocket"},
    {9, -1, 1032, "Bank Pool"},
    {10, -1, 1033, "Fifteen Ball"},
    {11, -1, 1253, "Basic Pocket Billiards"},
    {12, -1, 1035, "Cowboy"},
    {13, -1, 1036, "Honolulu"},
    {14, -1, 1037, "Bowlliards"},
    {15, -1, 1038, "Cribbage"},
    {16, -1, 1039, "Snooker"},
    {17, -1, 1040, "3 Cushion Billiards"},
    {18, -1, 1043, "1 Cushion Billiards"},
};
constexpr int GAME_BUTTON_COUNT = sizeof kGameButtons / sizeof kGameButtons[0];

struct SliderDef {
  int id;
  const char* label;
  int maximum;
};
// The order here is also the index order of sliders_, and SetSliders, OnSliderMoved and
// EnablePocketSliders rely on it: 0 table speed, 1 rail speed, 2 pocket size, 3 pocket cut.
constexpr SliderDef kSliders[4] = {{ID_TABLE_SPEED, "Table Speed:", TABLE_SPEED_SLIDER_MAX},
                                   {ID_RAIL_SPEED, "Rail Speed:", RAIL_SPEED_SLIDER_MAX},
                                   {ID_POCKET_SIZE, "Pocket Size:", POCKET_SIZE_SLIDER_MAX},
                                   {ID_POCKET_CUT, "Pocket Cut:", POCKET_CUT_SLIDER_MAX}};

QString Text(const char* s) { return QString::fromUtf8(s); }

class GameSetupDialog : public QDialog {
 public:
  // Build has to come first, because Open finds the controls by the ids that Build gives them.
  explicit GameSetupDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Text("Game Setup"));
    setObjectName("GameSetup");
    Build();
    Open();
  }

 private:
  // --- construction ------------------------------------------------------------------------

  QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const char* label) {
    // The same number serves as dialog item id and as group id, so checkedId() and idClicked
    // deliver ids that can be compared directly with the tables above.
    auto* b = new QRadioButton(Text(label), parent);
    SetDlgItemId(b, id);
    group->addButton(b, id);
    return b;
  }

  QLineEdit* Edit(QWidget* parent, int id, int width) {
    auto* e = new QLineEdit(parent);
    SetDlgItemId(e, id);
    e->setMaxLength(SETUP_NUMBER_DIGITS);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    return e;
  }

  void Build() {
    auto* grid = new QGridLayout(this);

    auto* modeBox = new QGroupBox(Text("Opponent"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modes_ = new QButtonGroup(this);
    for (int mode : kPlayModeOrder)
      modeLayout->addWidget(Radio(modeBox, modes_, kPlayModeIds[mode], kPlayModeLabels[mode]));
    grid->addWidget(modeBox, 0, 0);

    auto* tableBox = new QGroupBox(Text("Table"), this);
    auto* tableLayout = new QVBoxLayout(tableBox);
    tables_ = new QButtonGroup(this);
    for (int kind : kTableOrder) tableLayout->addWidget(Radio(tableBox, tables_, kTableIds[kind], kTableLabels[kind]));
    grid->addWidget(tableBox, 1, 0);

    auto* gameBox = new QGroupBox(Text("Game"), this);
    auto* gameLayout = new QGridLayout(gameBox);
    games_ = new QButtonGroup(this);
    for (int i = 0; i < GAME_BUTTON_COUNT; ++i)
      gameLayout->addWidget(Radio(gameBox, games_, kGameButtons[i].id, kGameButtons[i].label), i % 11, i / 11);
    grid->addWidget(gameBox, 0, 1, 2, 1);

    auto* goalBox = new QGroupBox(Text("Goals"), this);
    auto* goalLayout = new QGridLayout(goalBox);
    const struct {
      const char* label;
      int id, width;
    } goals[] = {{"Games Per &Match:", ID_GAMES_PER_MATCH, 40}, {"&Straight/Billiards Points:", ID_POINTS, 50}};
    for (int i = 0; i < 2; ++i) {
      auto* label = new QLabel(Text(goals[i].label), goalBox);
      QLineEdit* edit = Edit(goalBox, goals[i].id, goals[i].width);
      label->setBuddy(edit);
      goalLayout->addWidget(label, i, 0);
      goalLayout->addWidget(edit, i, 1);
    }
    grid->addWidget(goalBox, 2, 0);

    QGroupBox* clockBox = BuildShotClockGroup(this, kClockIds, {CLOCK_EDIT_WIDTH, SETUP_NUMBER_DIGITS});
    // Looked up by id, so this has to follow the call that builds the shot clock group.
    auto* useClock = ClockBox();
    grid->addWidget(clockBox, 2, 1);

    auto* propsBox = new QGroupBox(Text("Table &Properties"), this);
    auto* propsLayout = new QGridLayout(propsBox);
    presets_ = new QButtonGroup(this);
    auto* presetRow = new QHBoxLayout();
    presetRow->addWidget(Radio(propsBox, presets_, ID_AMATEUR, "&Amateur"));
    presetRow->addWidget(Radio(propsBox, presets_, ID_PRO, "P&ro"));
    presetRow->addWidget(Radio(propsBox, presets_, ID_CHAMP, "&Champ"));
    propsLayout->addLayout(presetRow, 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
      propsLayout->addWidget(new QLabel(Text(kSliders[i].label), propsBox), 1 + i, 0);
      auto* s = new QSlider(Qt::Horizontal, propsBox);
      SetDlgItemId(s, kSliders[i].id);
      s->setRange(0, kSliders[i].maximum);
      s->setMinimumWidth(180);
      propsLayout->addWidget(s, 1 + i, 1);
      sliders_[i] = s;
    }
    auto* customised = new QLabel(Text("Table setting has been customized"), propsBox);
    SetDlgItemId(customised, ID_CUSTOMISED);
    propsLayout->addWidget(customised, 5, 0, 1, 2);
    grid->addWidget(propsBox, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* ok = new QPushButton(Text("&New Game"), this);
    SetDlgItemId(ok, ID_OK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text("Cancel"), this);
    SetDlgItemId(cancel, ID_CANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 2);

    // idClicked reports clicks, not setChecked calls. Code that checks a radio button itself must
    // therefore also update the members and dependent controls that the handler would have
    // updated.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { OnPlayMode(id); });
    connect(tables_, &QButtonGroup::idClicked, this, [this](int id) { OnTable(id); });
    connect(games_, &QButtonGroup::idClicked, this, [this](int id) { OnGame(id); });
    // The three preset ids are consecutive, so the subtraction gives the preset index: 1104 - 1103
    // = 1 for Pro.
    connect(presets_, &QButtonGroup::idClicked, this, [this](int id) { OnPreset(id - ID_AMATEUR); });
    for (QSlider* s : sliders_)
      connect(s, &QSlider::valueChanged, this, [this] { OnSliderMoved(); });
    connect(useClock, &QCheckBox::toggled, this, [this] { EnableClockFields(); });
    const struct {
      int id, field;
    } edits[] = {{ID_GAMES_PER_MATCH, SETUP_GAMES_PER_MATCH}, {ID_POINTS, SETUP_POINTS_GOAL},
                 {ID_SECONDS, SETUP_CLOCK_SECONDS},       {ID_EXTENSIONS, SETUP_CLOCK_EXTENSIONS},
                 {ID_LENGTH, SETUP_CLOCK_LENGTH}};
    for (const auto& e : edits) {
      QLineEdit* edit = EditOf(e.id);
      // Copied into a local so that the lambda captures a plain int; the edits array is gone once
      // Build returns, while the connection lives on.
      int field = e.field;
      connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] { CheckEdit(edit, field); });
    }
    connect(ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
      RedrawMainWindow();
      done(0);
    });
  }

  // --- helpers -------------------------------------------------------------------------------

  QWidget* Item(int id) { return FindDlgItem(this, id); }
  // The casts in these three helpers are unchecked, so an id passed in must belong to an existing
  // control of that type.
  QLineEdit* EditOf(int id) { return static_cast<QLineEdit*>(Item(id)); }
  QAbstractButton* ButtonOf(int id) { return static_cast<QAbstractButton*>(Item(id)); }
  QCheckBox* ClockBox() { return static_cast<QCheckBox*>(Item(ID_USE_CLOCK)); }

  // Pads with leading spaces up to width: 7 with width 3 becomes two spaces and "7". A width of 0
  // adds no padding.
  void SetEditNumber(int id, int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, value);
    EditOf(id)->setText(Text(text));
  }
  // Parses and clamps on each read, so OnOk does not depend on CheckEdit having tidied the field
  // first. The text in the field is left as it is.
  int EditNumber(int id, int field) {
    std::string text = EditOf(id)->text().toStdString();
    return ClampSetupField(field, ParseSetupNumber(text.c_str()));
  }
  // Runs when editing of a field ends and writes the clamped number back, so the user sees the
  // value that will be used. setText does not emit editingFinished, so this does not call itself
  // again.
  void CheckEdit(QLineEdit* edit, int field) {
    std::string text = edit->text().toStdString();
    int value = ClampSetupField(field, ParseSetupNumber(text.c_str()));
    char out[16];
    std::snprintf(out, sizeof out, "%d", value);
    edit->setText(Text(out));
  }

  // Unchecks a radio button of an exclusive group.
  static void Uncheck(QButtonGroup* group, QAbstractButton* b) {
    // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted for
    // the moment. Afterwards the group has no checked button and checkedId() is -1.
    group->setExclusive(false);
    b->setChecked(false);
    group->setExclusive(true);
  }

  // Tests the play mode in pendingSetup, not the one selected in the dialog. Clicking another mode
  // therefore does not change the answer; it can change once OnOk has stored the new mode.
  bool RemoteSideToPlay() const { return gameState.pendingSetup.pendingPlayMode == PLAY_REMOTE && currentPlayer_ != 0; }

  // A button with rules -1 matches whatever rules are passed; the eight ball buttons need an exact
  // match. Game 2 with rules 3 gives 1029, game 3 with any rules gives 1018, and an unknown pair
  // gives 0.
  int ButtonOfGame(int gameType, int rules) const {
    for (const GameButton& b : kGameButtons)
      if (b.gameType == gameType && (b.eightBallRules < 0 || b.eightBallRules == rules)) return b.id;
    return 0;
  }
  // Returns null when no game is checked, since checkedId() is then -1 and matches no button.
  const GameButton* CheckedGame() const {
    int id = games_->checkedId();
    for (const GameButton& b : kGameButtons)
      if (b.id == id) return &b;
    return nullptr;
  }

  // --- the rules of the dialog ---------------------------------------------------------------

  void CheckGameRadio(int gameType, int rules) {
    if (int id = ButtonOfGame(gameType, rules)) ButtonOf(id)->setChecked(true);
    for (const GameButton& b : kGameButtons)
      if (b.gameType == GAME_EIGHT_BALL) ButtonOf(b.id)->setEnabled(false);
  }

  // Enables the games allowed for the current play mode and table. A checked game that is no
  // longer allowed gives way to the default; one that is still allowed stays, and then the goal
  // marker and goal fields are not touched here.
  void UpdateGameChoices() {
    bool unchecked = false;
    bool remote = RemoteSideToPlay();
    for (const GameButton& b : kGameButtons) {
      bool allowed = GameAllowed(playMode_, tableKind_, b.gameType, remote);
      QAbstractButton* button = ButtonOf(b.id);
      button->setEnabled(allowed);
      if (!allowed && button->isChecked()) {
        Uncheck(games_, button);
        unchecked = true;
      }
    }
    if (unchecked || games_->checkedId() == -1) {
      int def = DefaultGameChoice(playMode_, tableKind_, remote);
      // Rules 0 selects the BCA button if the default is eight ball; for other games the value has
      // no effect.
      if (int id = ButtonOfGame(def, 0)) ButtonOf(id)->setChecked(true);
      // setChecked does not trigger OnGame, so the marker and the goal fields are updated by hand.
      gameMarker_ = GoalMarker(def);
      UpdateGoalFields();
    }
  }

  // Starts with both fields disabled and enables what applies, so the early return leaves both
  // off. Disabling does not clear the text, and OnOk still reads both fields.
  void UpdateGoalFields() {
    EnableDlgEdit(this, ID_GAMES_PER_MATCH, 0);
    EnableDlgEdit(this, ID_POINTS, 0);
    if (playMode_ == PLAY_TRICK_SHOTS || playMode_ == PLAY_SHARK_SKINS || RemoteSideToPlay()) return;
    EnableDlgEdit(this, ID_GAMES_PER_MATCH, 1);
    if (gameMarker_ != GOAL_MARKER_NONE) {
      EnableDlgEdit(this, ID_POINTS, 1);
      // The pending goal is reused only when the marker equals the pending game type; another game
      // starts from its own default. The field is refilled on each pass that gets here, replacing
      // what it held.
      int points = gameMarker_ == gameState.pendingSetup.pendingGameType ? gameState.pendingSetup.pendingPointsGoal
                                                               : DefaultPointsGoal(gameMarker_);
      SetEditNumber(ID_POINTS, points, 3);
    }
  }

  // This and EnableTableRadios ask the same question from opposite sides. A table change refreshes
  // the modes and a mode change refreshes the tables, so a click cannot reach a pair that
  // TableAllowsPlayMode rejects.
  void EnablePlayModeRadios() {
    for (int mode = 0; mode < PLAY_MODE_COUNT; ++mode)
      ButtonOf(kPlayModeIds[mode])->setEnabled(TableAllowsPlayMode(tableKind_, mode));
  }

  void EnableTableRadios() {
    for (int kind = 1; kind <= 4; ++kind)
      ButtonOf(kTableIds[kind])->setEnabled(TableAllowsPlayMode(kind, playMode_));
  }

  void EnablePocketSliders() {
    // The pocket sliders can be moved for the two pool tables only. On the others they keep their
    // values, which still go into the stored properties.
    bool pool = tableKind_ == POOL_CHAMP || tableKind_ == POOL_BAR;
    sliders_[2]->setEnabled(pool);
    sliders_[3]->setEnabled(pool);
  }

  void EnableClockFields() {
    bool on = clockAllowed_ && ClockBox()->isChecked();
    EnableShotClockFields(this, kClockIds, on);
  }

  void UpdateShotClockControls() {
    // When the clock is not allowed the box is unchecked, and returning to a mode that allows it
    // does not check it again.
    if (!clockAllowed_) ClockBox()->setChecked(false);
    EnableDlgItem(this, ID_USE_CLOCK, clockAllowed_);
    // Called explicitly because setChecked emits toggled only when the state really changes; an
    // already unchecked box would leave the fields as they were.
    EnableClockFields();
  }

  void InitShotClockControls() {
    const PendingShotClock& c = gameState.pendingSetup.pendingShotClock;
    ClockBox()->setChecked(clockAllowed_ && c.seconds > 0);
    // Values of 4 or less are shown as the default. With 0 the box is unchecked but a usable
    // number stands ready; with 3 the box can be checked and still shows the default; 5 is shown
    // as it is.
    SetEditNumber(ID_SECONDS, c.seconds <= 4 ? SHOT_CLOCK_DEFAULT_SECONDS : c.seconds, 0);
    SetEditNumber(ID_EXTENSIONS, c.extensions, 0);
    SetEditNumber(ID_LENGTH, c.extensionSeconds, 0);
    UpdateShotClockControls();
  }

  void SetSliders(const TableProps& props) {
    // setValue calls OnSliderMoved at once through valueChanged. Without this flag the first call
    // would copy the three sliders not yet moved into props_, which callers pass in as props, and
    // mark the table as customised.
    settingSliders_ = true;
    sliders_[0]->setValue(props.tableSpeedSlider);
    sliders_[1]->setValue(props.railSpeedSlider);
    sliders_[2]->setValue(props.pocketSizeSlider);
    sliders_[3]->setValue(props.pocketCutSlider);
    settingSliders_ = false;
  }

  // preset indexes presetSliders without a range check, so callers must pass a valid preset. The
  // columns follow the order of sliders_.
  void ApplyPreset(int preset) {
    props_.preset = preset;
    props_.tableSpeedSlider = state_.presetSliders[preset][0];
    props_.railSpeedSlider = state_.presetSliders[preset][1];
    props_.pocketSizeSlider = state_.presetSliders[preset][2];
    props_.pocketCutSlider = state_.presetSliders[preset][3];
    SetSliders(props_);
  }

  // The flag does more than show the notice: while it is set, OnOk stores PRESET_CUSTOM whichever
  // preset button is checked.
  void SetCustomised(bool on) {
    customised_ = on;
    Item(ID_CUSTOMISED)->setEnabled(on);
    Item(ID_CUSTOMISED)->setVisible(on);
  }

  // --- opening -------------------------------------------------------------------------------

  void Open() {
    state_ = ReadMenuState();
    // Needed before the first call of RemoteSideToPlay, which reads it.
    currentPlayer_ = state_.currentPlayer;
    SaveGameSettings();
    playMode_ = gameState.pendingSetup.pendingPlayMode;
    // playMode_ and tableKind_ index the id arrays below, so a value out of range is replaced
    // here. Table kind 0 is rejected too, because it has no button.
    if (playMode_ < 0 || playMode_ >= PLAY_MODE_COUNT) playMode_ = 1;
    tableKind_ = gameState.pendingSetup.pendingTableKind;
    if (tableKind_ < 1 || tableKind_ > 4) tableKind_ = POOL_CHAMP;
    // Must be set before InitShotClockControls, which uses it to decide on the check box and the
    // fields.
    clockAllowed_ = playMode_ != PLAY_TRICK_SHOTS;
    InitShotClockControls();
    Item(ID_OK)->setEnabled(!RemoteSideToPlay());

    ButtonOf(kPlayModeIds[playMode_])->setChecked(true);
    ButtonOf(kTableIds[tableKind_])->setChecked(true);
    int game = gameState.pendingSetup.pendingGameType;
    // One pocket is not offered against the computer, so the dialog opens on nine ball instead.
    if (playMode_ == PLAY_COMPUTER && game == GAME_ONE_POCKET) game = GAME_NINE_BALL;
    // Shark Skins is chosen as a play mode and has no game button; OnOk puts its game type back
    // when that mode is selected.
    if (game == GAME_SHARK_SKINS) game = GAME_NINE_BALL;
    CheckGameRadio(game, gameState.pendingSetup.pendingEightBallRules);
    gameMarker_ = GoalMarker(game);

    SetEditNumber(ID_GAMES_PER_MATCH, gameState.pendingSetup.pendingGamesPerMatch, 2);
    SetEditNumber(ID_POINTS, gameState.pendingSetup.pendingPointsGoal, 3);

    props_ = state_.tableProps;
    ClampTableProps(&props_);
    SetCustomised(false);
    if (props_.preset >= PRESET_AMATEUR && props_.preset <= PRESET_CHAMP) {
      // A known preset takes its slider values from presetSliders, replacing those copied from the
      // table properties.
      ApplyPreset(props_.preset);
      ButtonOf(ID_AMATEUR + props_.preset)->setChecked(true);
    } else {
      // A customised table marks the preset nearest in rail speed and keeps its own sliders.
      int nearest = state_.nearestSpeedPreset;
      // Keeps the id computed below on one of the three preset buttons.
      if (nearest < PRESET_AMATEUR || nearest > PRESET_CHAMP) nearest = PRESET_AMATEUR;
      ButtonOf(ID_AMATEUR + nearest)->setChecked(true);
      props_.preset = PRESET_CUSTOM;
      SetSliders(props_);
      SetCustomised(true);
    }

    // These passes read playMode_, tableKind_ and gameMarker_, so they come after all of those are
    // set.
    UpdateGameChoices();
    UpdateGoalFields();
    EnableTableRadios();
    EnablePlayModeRadios();
    EnablePocketSliders();
  }

  // --- controls ------------------------------------------------------------------------------

  void OnPlayMode(int id) {
    for (int mode = 0; mode < PLAY_MODE_COUNT; ++mode)
      if (kPlayModeIds[mode] == id) playMode_ = mode;
    // May replace the game and its marker, so it runs before UpdateGoalFields, which depends on
    // them.
    UpdateGameChoices();
    EnableTableRadios();
    UpdateGoalFields();
    clockAllowed_ = ShotClockAllowed(playMode_);
    UpdateShotClockControls();
    // New Game is blocked only while remote play is selected and RemoteSideToPlay holds; choosing
    // another mode enables it again.
    Item(ID_OK)->setEnabled(!(playMode_ == PLAY_REMOTE && RemoteSideToPlay()));
  }

  void OnTable(int id) {
    for (int kind = 1; kind <= 4; ++kind)
      if (kTableIds[kind] == id) tableKind_ = kind;
    // Also refreshes the goal fields when the table change forces another game. If the game stays,
    // they need no update, since their state depends on play mode and marker.
    UpdateGameChoices();
    EnablePlayModeRadios();
    EnablePocketSliders();
  }

  void OnGame(int id) {
    for (const GameButton& b : kGameButtons)
      if (b.id == id) gameMarker_ = GoalMarker(b.gameType);
    UpdateGoalFields();
  }

  void OnPreset(int preset) {
    ApplyPreset(preset);
    SetCustomised(false);
  }

  // Takes over all four positions whichever slider moved. The preset button stays checked, but the
  // customised flag outranks it in OnOk.
  void OnSliderMoved() {
    if (settingSliders_) return;
    props_.tableSpeedSlider = sliders_[0]->value();
    props_.railSpeedSlider = sliders_[1]->value();
    props_.pocketSizeSlider = sliders_[2]->value();
    props_.pocketCutSlider = sliders_[3]->value();
    SetCustomised(true);
  }

  void OnOk() {
    // The tests short-circuit: the question appears only when a match is in progress and the mode
    // at opening was not trick shots. An answer of 0 or less returns with the dialog still open
    // and nothing stored.
    if (!(NoMatchInProgress() || state_.playMode == PLAY_TRICK_SHOTS || AskProcDialog(DIALOG_SETUP_ACKNOWLEDGE, AckDlgProc) > 0))
      return;
    PendingSetup& p = gameState.pendingSetup;
    p.pendingTableKind = tableKind_;
    p.pendingPlayMode = playMode_;
    if (const GameButton* g = CheckedGame()) {
      p.pendingGameType = g->gameType;
      // Other games leave the pending eight ball rules as they were, so the last variant is
      // remembered.
      if (g->gameType == GAME_EIGHT_BALL) p.pendingEightBallRules = g->eightBallRules;
    } else {
      // pendingPlayMode was stored just above, so RemoteSideToPlay judges the newly chosen mode
      // here.
      p.pendingGameType = DefaultGameChoice(playMode_, tableKind_, RemoteSideToPlay());
    }
    // Comes after the button lookup so that it overrides whichever game is still checked.
    if (playMode_ == PLAY_SHARK_SKINS) p.pendingGameType = GAME_SHARK_SKINS;
    p.pendingGamesPerMatch = EditNumber(ID_GAMES_PER_MATCH, SETUP_GAMES_PER_MATCH);
    p.pendingPointsGoal = EditNumber(ID_POINTS, SETUP_POINTS_GOAL);
    if (clockAllowed_ && ClockBox()->isChecked()) {
      p.pendingShotClock.seconds = static_cast<int16_t>(EditNumber(ID_SECONDS, SETUP_CLOCK_SECONDS));
      p.pendingShotClock.extensions = static_cast<uint8_t>(EditNumber(ID_EXTENSIONS, SETUP_CLOCK_EXTENSIONS));
      p.pendingShotClock.extensionSeconds = static_cast<int16_t>(EditNumber(ID_LENGTH, SETUP_CLOCK_LENGTH));
    } else {
      // Zero seconds means no clock. Extensions and length are kept, so InitShotClockControls can
      // show them again with the box unchecked.
      p.pendingShotClock.seconds = 0;
    }
    int checkedPreset = presets_->checkedId() - ID_AMATEUR;
    // With no preset checked, checkedId() is -1 and the difference is -1104, which falls back to
    // Amateur.
    if (checkedPreset < PRESET_AMATEUR || checkedPreset > PRESET_CHAMP) checkedPreset = PRESET_AMATEUR;
    shellState.setupTableProps = props_;
    // Follows the copy of props_, whose own preset is not updated when a slider moves.
    shellState.setupTableProps.preset = customised_ ? PRESET_CUSTOM : checkedPreset;
    RedrawMainWindow();
    done(1);
  }

  QButtonGroup* modes_ = nullptr;
  QButtonGroup* tables_ = nullptr;
  QButtonGroup* games_ = nullptr;
  QButtonGroup* presets_ = nullptr;
  QSlider* sliders_[4] = {};
  // Read once in Open and not refreshed, so the turn, play mode and presets used here are those at
  // opening.
  MenuState state_{};
  // The working copy of the table properties; presets and sliders change this, and it leaves the
  // dialog only through OnOk.
  TableProps props_{};
  int currentPlayer_ = 0;
  int playMode_ = 1;
  int tableKind_ = 1;
  // The result of GoalMarker for the selected game; GOAL_MARKER_NONE means that the points field
  // does not apply.
  int gameMarker_ = GOAL_MARKER_NONE;
  bool clockAllowed_ = true;
  bool customised_ = false;
  bool settingSliders_ = false;
};

}  // namespace

// Neither argument is used; the dialog gets its starting values from shared state in Open.
int GameSetupDlgProc(int, const std::string&) {
  return RunDialog<GameSetupDialog>(MODAL_FIT | MODAL_RESULT_ACCEPTED);
}
