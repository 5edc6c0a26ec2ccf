// "Spot/Pocket Balls": one check box per ball, on while the ball is on the table. OK hands the
// flags to the game thread, which takes the unchecked balls off and spots the checked absent ones.
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <string>

#include "host/game_messages.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "rules/match_control.h"
#include "shell/dialog_helpers.h"
#include "shell/thread_messages.h"
#include "shell/window_dialogs.h"
#include "shell/shell_state.h"

namespace {

// Indexed by ball number less one, so ball 9 is entry 8.
const char* const kPoolNames[15] = {"One Ball",    "Two Ball",    "Three Ball",  "Four Ball",    "Five Ball",
                                    "Six Ball",    "Seven Ball",  "Eight Ball",  "Nine Ball",    "Ten Ball",
                                    "Eleven Ball", "Twelve Ball", "Thirteen Ball", "Fourteen Ball", "Fifteen Ball"};
const char* const kColourNames[6] = {"Yellow", "Green", "Brown", "Blue", "Pink", "Black"};

// Clears every slot first, so no flag from an earlier opening survives where GetBallsOnTable
// writes nothing. Runs with the game thread parked, because it reads the table.
void FillFlags() {
  std::memset(shellState.spotBallFlags, 0, sizeof shellState.spotBallFlags);
  GetBallsOnTable(shellState.spotBallFlags);
}

// Balls count from 1. In snooker 1 to 6 are the colours and higher numbers the reds, so ball 9
// reads "Red 3"; otherwise `ball` must stay within the 15 names.
QString BallLabel(int snooker, int ball) {
  if (!snooker) return QString::fromUtf8(kPoolNames[ball - 1]);
  if (ball <= 6) return QString::fromUtf8(kColourNames[ball - 1]);
  return QStringLiteral("Red %1").arg(ball - 6);
}

// Reads the flags into check boxes when it is built and writes them back on OK. Cancel leaves the
// shared flags as FillFlags set them.
class SpotPocketDialog : public QDialog {
 public:
  SpotPocketDialog(QWidget* owner, int snooker) : QDialog(owner), snooker_(snooker) {
    setObjectName("SpotPocketBalls");
    setWindowTitle(QStringLiteral("Spot/Pocket Balls"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const int count = SpotPocketBallCount(snooker);
    const int columns = snooker ? 3 : 5;
    for (int ball = 1; ball <= count; ++ball) {
      auto* box = new QCheckBox(BallLabel(snooker, ball), this);
      box->setObjectName(QStringLiteral("ball%1").arg(ball));
      SetDlgItemId(box, SpotPocketControlOfBall(snooker, ball));
      box->setChecked(shellState.spotBallFlags[ball] == 1);
      // Fills the grid row by row: ball 7 lands in row 1, column 1 with five columns, and in row
      // 2, column 0 with three.
      grid->addWidget(box, (ball - 1) / columns, (ball - 1) % columns);
    }
    layout->addLayout(grid);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("ok");
    SetDlgItemId(ok, IDOK);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cancel");
    SetDlgItemId(cancel, IDCANCEL);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // The flags are stored before accept() closes the dialog, because SpotPocketBallsDlgProc posts
    // them as soon as RunDialog returns.
    connect(ok, &QPushButton::clicked, this, [this] {
      StoreFlags();
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }

 private:
  // Finds the boxes by the same count and id mapping that the constructor used, so the two loops
  // must change together. Slot 0 and the slots past the count keep what FillFlags left.
  void StoreFlags() {
    const int count = SpotPocketBallCount(snooker_);
    for (int ball = 1; ball <= count; ++ball) {
      auto* box = qobject_cast<QCheckBox*>(FindDlgItem(this, SpotPocketControlOfBall(snooker_, ball)));
      if (box) shellState.spotBallFlags[ball] = box->isChecked() ? 1 : 0;
    }
  }

  int snooker_;
};

}  // namespace

// Fills the flags, runs the dialog and posts the result; a dialog id other than the snooker one
// gets the pool balls. The message is built with an explicit size because the flags contain zero
// bytes, which would end a C string early.
int SpotPocketBallsDlgProc(int dialogId, const std::string&) {
  if (!DialogsAvailable()) return 0;
  const int snooker = dialogId == DIALOG_SPOT_POCKET_SNOOKER_BALLS ? 1 : 0;
  // Has to come before RunDialog, since the dialog's constructor sets its boxes from these flags.
  WithGameThreadParked(FillFlags);
  if (!RunDialog<SpotPocketDialog>(MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED, snooker)) return 0;
  // The flags travel by value: the window thread may refill them at the next opening.
  PostGameMessage(GM_SPOT_BALLS, 0, 0,
                  std::string(reinterpret_cast<const char*>(shellState.spotBallFlags), sizeof shellState.spotBallFlags));
  return 1;
}
