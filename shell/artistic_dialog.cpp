// The artistic ball placement dialog (390) on the window thread: the three positions in the
// table-grid notation, an optional line-up of the cue balls at a gap, and the hand-over to the
// game thread.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "rules/call_shot.h"
#include "rules/rule_dialog.h"
#include "shell/dialog_helpers.h"
#include "shell/thread_messages.h"
#include "rules/rules_state.h"

namespace {

// Builds a modal form, lets its button handlers work on local state, and gives the texts, line
// mode and gap to AcceptArtisticPlacement on OK. A refused entry shows a message and leaves the
// form open; an accepted one is announced to the game thread before the form closes. Cancel skips
// both steps.
constexpr int DLG_ARTISTIC = 390;

QString Text(const char* s) { return QString::fromUtf8(s); }

struct ArtisticField {
  int id;
  const char* label;
};
// The order matters: the same index selects the row here, the stored artisticText entry and the
// text handed over on OK.
const ArtisticField kFields[ARTISTIC_BALLS] = {{1289, "White"}, {1291, "Yellow"}, {1292, "Red"}};
constexpr int ID_LINE_WHITE_END = 1290;
constexpr int ID_LINE_YELLOW_END = 1293;
constexpr int ID_NO_LINES = 1294;
constexpr int ID_GAP = 1295;

}  // namespace

int ArtisticPlacementDlgProc() {
  // Qt widgets cannot be created without an application object, so the call ends with 0.
  if (!QApplication::instance()) return 0;
  QDialog dialog(MainWindowWidget());
  dialog.setWindowTitle(Text("Artistic Ball Placement"));
  dialog.setObjectName(QString::number(DLG_ARTISTIC));
  auto* layout = new QGridLayout(&dialog);
  QLineEdit* edits[ARTISTIC_BALLS];
  for (int b = 0; b < ARTISTIC_BALLS; ++b) {
    layout->addWidget(new QLabel(Text(kFields[b].label), &dialog), b, 0);
    edits[b] = new QLineEdit(QString::fromLatin1(rulesState.artisticText[b]), &dialog);
    // One character less than the buffer size leaves room for the terminating zero.
    edits[b]->setMaxLength(ARTISTIC_TEXT_SIZE - 1);
    SetDlgItemId(edits[b], kFields[b].id);
    layout->addWidget(edits[b], b, 1);
  }
  auto* group = new QButtonGroup(&dialog);
  auto* whiteEnd = new QRadioButton(Text("Line end (yellow is other end)"), &dialog);
  auto* yellowEnd = new QRadioButton(Text("Line end (white is other end)"), &dialog);
  auto* none = new QRadioButton(Text("No lines used"), &dialog);
  SetDlgItemId(whiteEnd, ID_LINE_WHITE_END);
  SetDlgItemId(yellowEnd, ID_LINE_YELLOW_END);
  SetDlgItemId(none, ID_NO_LINES);
  // The button ids are the mode values themselves, so the click handler can store the id it
  // receives as the mode.
  group->addButton(whiteEnd, ARTISTIC_WHITE_AT_LINE_END);
  group->addButton(yellowEnd, ARTISTIC_YELLOW_AT_LINE_END);
  group->addButton(none, ARTISTIC_NO_LINES);
  none->setChecked(true);
  // The mode starts afresh at each opening, even one that is then cancelled. Checking a button
  // from code does not emit idClicked, so this value, the local mode and the disabled gap field
  // are each set by hand to match.
  rulesState.artisticLineMode = ARTISTIC_NO_LINES;
  layout->addWidget(whiteEnd, 3, 0, 1, 2);
  layout->addWidget(yellowEnd, 4, 0, 1, 2);
  layout->addWidget(none, 5, 0, 1, 2);
  layout->addWidget(new QLabel(Text("Separation (mm)"), &dialog), 6, 0);
  auto* gap = new QLineEdit(Text("5"), &dialog);
  SetDlgItemId(gap, ID_GAP);
  gap->setEnabled(false);
  layout->addWidget(gap, 6, 1);
  int mode = ARTISTIC_NO_LINES;
  QObject::connect(group, &QButtonGroup::idClicked, [&mode, gap](int id) {
    mode = id;
    gap->setEnabled(id != ARTISTIC_NO_LINES);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Capturing the locals by reference works because RunModalDialog returns only after the form has
  // closed, while they are still alive.
  QObject::connect(buttons, &QDialogButtonBox::accepted, [&]() {
    QByteArray text[ARTISTIC_BALLS];
    const char* texts[ARTISTIC_BALLS];
    for (int b = 0; b < ARTISTIC_BALLS; ++b) {
      // The byte arrays own the characters that texts points to, so they have to outlive the call
      // below.
      text[b] = edits[b]->text().left(ARTISTIC_TEXT_SIZE - 1).toLatin1();
      texts[b] = text[b].constData();
    }
    const QByteArray gapText = gap->text().toLatin1();
    // A nonzero result is the id of the string to show. The early return keeps the form open with
    // the typed text for correction.
    const int error = AcceptArtisticPlacement(texts, mode, gapText.constData());
    if (error) {
      AckDlgProc(0, LoadStringText(error));
      return;
    }
    PostGameMessage(GM_ARTISTIC_SETUP);
    RedrawMainWindow();
    dialog.accept();
  });
  layout->addWidget(buttons, 7, 0, 1, 2);
  return RunModalDialog(dialog, MODAL_FIT | MODAL_RESULT_ACCEPTED);
}
