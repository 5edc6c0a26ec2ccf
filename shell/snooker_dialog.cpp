// The snooker dialogs on the window thread: the foul choice (378) and the colour to play (377).
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "rules/call_shot.h"
#include "rules/match_state.h"
#include "rules/rule_dialog.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "shell/thread_messages.h"

namespace {

constexpr int DLG_SNOOKER_FOUL = 378;
constexpr int DLG_SELECT_BALL_ON = 377;
constexpr int ID_PLAY_CURRENT = 1038;
constexpr int ID_OPPONENT_SHOOT = 1037;
// Preselected when the dialog opens, so OK without a click posts 6, this value less one.
constexpr int DEFAULT_COLOUR_VALUE = 7;  // black

QString Text(const char* s) { return QString::fromUtf8(s); }

// One radio button: `id` is its control id, while `value` is the number that the button group
// reports and the posted message is built from.
struct ColourChoice {
  int id;
  const char* label;
  int value;
};

// The control ids do not rise with the values (Brown is 1266, Blue 1265), so a value has to come
// from this table and cannot be worked out from an id.
const ColourChoice kColours[] = {{1263, "Yellow Ball", 2}, {1264, "Green Ball", 3}, {1266, "Brown Ball", 4},
                                 {1265, "Blue Ball", 5},   {1267, "Pink Ball", 6},  {1268, "Black Ball", 7}};


}  // namespace

// The match's shot flags decide which extra lines follow "Foul."; the result of RunShotClockForm
// is passed on unchanged.
int SnookerFoulDlgProc() {
  const SnookerFoulLines lines = SnookerFoulDialogLines(matchState.shotFlags);
  DialogForm form;
  form.dialogId = DLG_SNOOKER_FOUL;
  form.caption = "Foul";
  form.text = "Foul.";
  if (lines.freeBall) form.text += "\nYou have the option of selecting a FREE BALL";
  if (lines.angledBall) form.text += "\nANGLED BALL";
  form.buttons = {{ID_PLAY_CURRENT, "Play Current"}, {ID_OPPONENT_SHOOT, "Opponent Shoot"}};
  return RunShotClockForm(form);
}

// Returns 0 and posts nothing when there is no QApplication or the dialog is not accepted;
// otherwise posts the colour and returns IDOK.
int SelectBallOnDlgProc() {
  if (!QApplication::instance()) return 0;
  QDialog dialog(MainWindowWidget());
  dialog.setWindowTitle(Text("Select Ball On"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QButtonGroup(&dialog);
  // Starts at the default because setChecked does not emit idClicked, which comes from a click.
  int chosen = DEFAULT_COLOUR_VALUE;
  for (const ColourChoice& c : kColours) {
    auto* radio = new QRadioButton(Text(c.label), &dialog);
    SetDlgItemId(radio, c.id);
    radio->setChecked(c.value == DEFAULT_COLOUR_VALUE);
    // With the colour value as its group id, a button's click hands that value straight to the
    // lambda below.
    group->addButton(radio, c.value);
    layout->addWidget(radio);
  }
  QObject::connect(group, &QButtonGroup::idClicked, [&chosen](int value) { chosen = value; });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.setObjectName(QString::number(DLG_SELECT_BALL_ON));
  if (!RunModalDialog(dialog, MODAL_FIT | MODAL_SHOT_CLOCK | MODAL_RESULT_ACCEPTED)) return 0;
  // The message carries the value less one: Yellow (2) goes out as 1, Black (7) as 6.
  PostGameMessage(GM_BALL_ON, 0, chosen - 1);
  return IDOK;
}
