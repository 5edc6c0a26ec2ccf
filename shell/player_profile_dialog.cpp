// "Player Profile" (dialog 320): the computer opponents with their ratings for the game, lowest
// first, and the chosen one's class, rating, skill and mental profile in words. OK makes the
// chosen opponent current and seats it.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <vector>

#include "opponent/opponent_services.h"
#include "opponent/seating.h"
#include "platform/dialog/qt_dialog.h"
#include "rules/match_state.h"
#include "shell/dialog_helpers.h"
#include "rules/rules_state.h"

namespace {

constexpr int ID_OK = 1, ID_CANCEL = 2, ID_LIST = 1178;
// Size of the whole template in dialog units; the constructor turns it into pixels with Rect once
// the font's units are known.
constexpr int DIALOG_WIDTH_DU = 318, DIALOG_HEIGHT_DU = 140;

// One control of the template: position and size in dialog units.
struct ControlDef {
  // ShowOpponentProfile finds a label by this id; a label with 0 gets no id and keeps the text it
  // was created with.
  int id;  // 0: no id
  const char* text;
  int x, y, w, h;
  bool rightAligned;
};

// Captions and value fields share this table. A row with an empty text is a value field that stays
// blank until ShowOpponentProfile writes to it by id. The other texts also feed HorizontalUnit, so
// a longer caption can widen the whole dialog.
constexpr ControlDef kLabels[] = {
    {0, "Class", 14, 19, 24, 8, true},
    {1279, "", 41, 19, 58, 8, false},
    {1082, "Rating", 14, 30, 24, 8, true},
    {1081, "", 41, 30, 24, 8, false},
    {1094, "Short", 110, 31, 30, 8, true},
    {0, "Medium", 110, 42, 30, 8, true},
    {1096, "Long", 110, 53, 30, 8, true},
    {1281, "", 145, 31, 40, 8, false},
    {1282, "", 145, 42, 40, 8, false},
    {1283, "", 145, 53, 40, 8, false},
    {1103, "Combo", 110, 64, 30, 8, true},
    {1104, "Bank", 110, 75, 30, 8, true},
    {1106, "Carom", 110, 86, 30, 8, true},
    {1101, "Billiard", 110, 97, 30, 8, true},
    {1112, "Masse", 110, 108, 30, 8, true},
    {1111, "Jump", 110, 119, 30, 8, true},
    {1284, "", 145, 64, 40, 8, false},
    {1285, "", 145, 75, 40, 8, false},
    {1286, "", 145, 86, 40, 8, false},
    {1287, "", 145, 97, 40, 8, false},
    {1295, "", 144, 108, 40, 8, false},
    {1294, "", 144, 119, 40, 8, false},
    {1097, "English", 10, 53, 53, 8, true},
    {1107, "Draw", 10, 64, 53, 8, true},
    {1099, "Follow", 10, 75, 53, 8, true},
    {1100, "Reverse English", 10, 86, 53, 8, true},
    {1102, "High Velocity", 10, 97, 53, 8, true},
    {1105, "Kick", 10, 108, 53, 8, true},
    {1093, "Jacked Up", 10, 119, 53, 8, true},
    {1288, "", 69, 53, 40, 8, false},
    {1289, "", 69, 64, 40, 8, false},
    {1290, "", 69, 75, 40, 8, false},
    {1291, "", 69, 86, 40, 8, false},
    {1292, "", 69, 97, 40, 8, false},
    {1293, "", 69, 108, 40, 8, false},
    {1280, "", 69, 119, 40, 8, false},
    {1098, "Current State", 198, 17, 43, 8, true},
    {1108, "Choke", 198, 29, 43, 8, true},
    {1109, "Distraction", 198, 41, 43, 8, true},
    {1110, "Caution", 198, 53, 43, 8, true},
    {1242, "", 245, 17, 60, 8, false},
    {1243, "", 245, 29, 60, 8, false},
    {1244, "", 245, 41, 60, 8, false},
    {1245, "", 245, 53, 60, 8, false},
};

// Row r of the list is entries_[r], so the list must not be sorted or edited without doing the
// same to entries_. chosen_ holds the one-based index of the opponent on view, 0 while there is
// none. OK, double click, Cancel and reject all leave through Finish.
class PlayerProfileDialog : public QDialog {
 public:
  PlayerProfileDialog(QWidget* owner, int type) : QDialog(owner), gameType_(type) {
    setWindowTitle(QStringLiteral("Player Profile"));
    setObjectName("PlayerProfile");
    const QFontMetrics m(font());
    // Rect depends on both units, so they are measured before any control is placed.
    unitX_ = HorizontalUnit(m);
    unitY_ = m.height();
    Group("Skill Profile", 6, 5, 185, 129);
    Group("Mental Profile", 194, 5, 117, 61);
    for (const ControlDef& c : kLabels) {
      auto* label = new QLabel(QString::fromUtf8(c.text), this);
      if (c.id) SetDlgItemId(label, c.id);
      label->setGeometry(Rect(c.x, c.y, c.w, c.h));
      label->setAlignment((c.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    list_ = new QListWidget(this);
    SetDlgItemId(list_, ID_LIST);
    list_->setGeometry(Rect(194, 69, 117, 45));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetDlgItemId(ok, ID_OK);
    ok->setDefault(true);
    ok->setGeometry(Rect(204, 122, 38, 12));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetDlgItemId(cancel, ID_CANCEL);
    cancel->setGeometry(Rect(264, 122, 38, 12));
    setFixedSize(Rect(0, 0, DIALOG_WIDTH_DU, DIALOG_HEIGHT_DU).size());

    // The list is filled before its signals are connected, so clearing it and setting the first
    // row do not run OnSelect half way through.
    Open();
    // An empty list leaves nothing to accept, so only Cancel stays usable.
    ok->setEnabled(!entries_.empty());
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { OnSelect(row); });
    // A double click selects and accepts in one step. When Choose finds no valid row the dialog
    // stays open.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
      if (!Choose()) return;
      ShowOpponentProfile(chosen_ - 1);
      Finish(1);
    });
    connect(ok, &QPushButton::clicked, this, [this] {
      if (Choose()) Finish(1);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }

  int chosen() const { return chosen_; }

  // Qt calls reject for Escape and for the frame's close button, so the override gives them the
  // same ending as Cancel.
  void reject() override { Finish(0); }

 private:
  // Four horizontal dialog units are a character width, widened when this font needs more
  // room for the template's texts (and the longest words the value fields show).
  static int HorizontalUnit(const QFontMetrics& m) {
    static const struct {
      int widthDu;
      const char* text;
    } kLongest[] = {{58, "Champion Player"}, {40, "Not Played"}, {40, "Very Good"}, {60, "Ice Water in Veins"},
                    {60, "Trouble Breathing"}, {24, "9999"}};
    int unit = m.averageCharWidth();
    auto need = [&](int widthDu, const char* text) {
      const int pixels = m.horizontalAdvance(QString::fromUtf8(text)) + 4;
      // Rounded up, so that widthDu * unit / 4 is not less than the pixels needed. A text of 51
      // pixels plus the margin of 4 in a field 24 units wide gives (220 + 23) / 24 = 10, and 24 *
      // 10 / 4 = 60 pixels hold it; a unit of 9 would give only 54.
      const int u = (pixels * 4 + widthDu - 1) / widthDu;
      if (u > unit) unit = u;
    };
    for (const ControlDef& c : kLabels)
      if (c.text[0]) need(c.w, c.text);
    for (const auto& l : kLongest) need(l.widthDu, l.text);
    return unit;
  }

  // Four horizontal units make one unitX_ and eight vertical units one unitY_. With units of 6 and
  // 13 the dialog's 318 by 140 becomes 477 by 227 pixels, as the division drops the fraction.
  QRect Rect(int x, int y, int w, int h) const {
    return QRect(x * unitX_ / 4, y * unitY_ / 8, w * unitX_ / 4, h * unitY_ / 8);
  }

  void Group(const char* title, int x, int y, int w, int h) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    box->setGeometry(Rect(x, y, w, h));
  }

  void Open() {
    entries_.clear();
    FillOpponentList(gameType_, entries_);
    list_->clear();
    // The first row is chosen when the current opponent is not in the list.
    int selected = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      char line[96];
      // Entry indexes count from one, while OpponentName and ShowOpponentProfile take them from
      // zero, hence the - 1 at each call.
      std::snprintf(line, sizeof line, "%s (%d)", OpponentName(entries_[i].index - 1), entries_[i].rating);
      list_->addItem(QString::fromUtf8(line));
      if (entries_[i].index == rulesState.currentOpponent) selected = static_cast<int>(i);
    }
    // chosen_ stays 0 here, which PlayerProfileDlgProc reports as no choice.
    if (entries_.empty()) return;
    list_->setCurrentRow(selected);
    chosen_ = entries_[static_cast<size_t>(selected)].index;
    ShowOpponentProfile(chosen_ - 1);
  }

  void OnSelect(int row) {
    // Qt reports row -1 when the list has no current item; the profile on view then stays as it
    // is.
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    chosen_ = entries_[static_cast<size_t>(row)].index;
    ShowOpponentProfile(chosen_ - 1);
  }

  // Reads the row again when the user accepts, and leaves chosen_ untouched when it returns false.
  bool Choose() {
    const int row = list_->currentRow();
    if (row < 0 || row >= static_cast<int>(entries_.size())) return false;
    chosen_ = entries_[static_cast<size_t>(row)].index;
    return true;
  }

  void ShowOpponentProfile(int index) {
    OpponentProfileTexts texts;
    // When no texts can be built, the caption and the fields keep what they showed before.
    if (!BuildOpponentProfileTexts(index, gameType_, texts)) return;
    setWindowTitle(QString::fromStdString(texts.caption));
    for (const ProfileText& t : texts.fields)
      if (auto* label = qobject_cast<QLabel*>(FindDlgItem(this, t.controlId)))
        label->setText(QString::fromStdString(t.text));
  }

  // Only the entries are dropped. chosen_ must survive, because the caller reads it after the
  // dialog has closed.
  void Finish(int result) {
    entries_.clear();
    RedrawMainWindow();
    done(result);
  }

  int gameType_;
  int chosen_ = 0;
  int unitX_ = 6, unitY_ = 13;
  QListWidget* list_ = nullptr;
  std::vector<OpponentListEntry> entries_;
};

}  // namespace

// Returns the one-based index of the accepted opponent, or 0. The result of the modal run has to
// be tested as well as chosen(), since Open already sets chosen_ and a cancelled dialog still
// holds a valid index.
int PlayerProfileDlgProc(int type) {
  if (!QApplication::instance()) return 0;
  PlayerProfileDialog dialog(MainWindowWidget(), type);
  // The dialog has sized itself to its template.
  if (!RunModalDialog(dialog, MODAL_RESULT_ACCEPTED) || dialog.chosen() < 1) return 0;
  return dialog.chosen();
}

// On Cancel neither the current opponent nor the seat changes. On OK the one-based index is stored
// first and the same number is then passed on for seating.
int RunPlayerProfileDialog(int type) {
  const int chosen = PlayerProfileDlgProc(type);
  if (chosen < 1) return 0;
  rulesState.currentOpponent = static_cast<int16_t>(chosen);
  SeatComputerOpponent(chosen);
  return 1;
}
