// The modal runner every shell dialog goes through: what it hands back, how it sizes and places
// the dialog, the shot clock's hold on it, the redraw after it, and dialogs opened from dialogs.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/dialog/qt_dialog.h"
#include "rules/shot_clock.h"
#include "shell/dialog_helpers.h"
#include "host/host_state.h"

namespace {

// What happened, in order: the main window's paints and the dialogs' ends.
std::vector<std::string>& Happenings() {
  static std::vector<std::string> list;
  return list;
}

class PaintRecorder : public QObject {
 protected:
  // The main window and the game view inside it, not the dialogs over it.
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() == QEvent::Paint && w && w->window() == MainWindowWidget()) Happenings().push_back("paint");
    return false;
  }
};

// A small dialog that says when it is destroyed, and carries a constructor argument through.
class TinyDialog : public QDialog {
 public:
  TinyDialog(QWidget* owner, const std::string& text) : QDialog(owner) {
    setObjectName("Tiny");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(text), this));
  }
  ~TinyDialog() override { Happenings().push_back("gone"); }
};

class ModalRunnerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    MainWindowWidget()->show();
    QApplication::processEvents();  // the main window's first paints are not the runner's
    Happenings().clear();
    QApplication::instance()->installEventFilter(&recorder_);
  }
  void TearDown() override {
    QApplication::instance()->removeEventFilter(&recorder_);
    RegisterShotClockDialog(nullptr, nullptr);
    hostState.haltedF = 0;
    DialogTest::TearDown();
  }
  static int Paints() {
    int n = 0;
    for (const std::string& h : Happenings()) n += h == "paint";
    return n;
  }
  PaintRecorder recorder_;
};

int cancelCalls = 0;
void* cancelledDialog = nullptr;
void CountCancel(void* dialog) {
  ++cancelCalls;
  cancelledDialog = dialog;
  QMetaObject::invokeMethod(static_cast<QDialog*>(dialog), "reject", Qt::QueuedConnection);
}

}  // namespace

TEST_F(ModalRunnerTest, HandsBackTheDialogsCodeOrWhetherItWasAccepted) {
  const struct {
    unsigned flags;
    int code;
    int expected;
  } cases[] = {
      {0, 1, 1},
      {0, 2, 2},  // a two-way choice keeps its own code
      {0, 0, 0},
      {0, 1037, 1037},
      {MODAL_RESULT_ACCEPTED, 1, 1},
      {MODAL_RESULT_ACCEPTED, 2, 0},  // only an acceptance counts
      {MODAL_RESULT_ACCEPTED, 0, 0},
  };
  for (const auto& c : cases) {
    QDialog dialog(MainWindowWidget());
    WhenDialogOpens([&c](QDialog* d) { d->done(c.code); });
    EXPECT_EQ(RunModalDialog(dialog, c.flags), c.expected) << c.flags << " " << c.code;
  }
}

// Within a pixel: the offscreen window system shaves one off a dialog's size when it shows.
void ExpectNear(QPoint a, QPoint b, const std::string& what) {
  EXPECT_NEAR(a.x(), b.x(), 1) << what;
  EXPECT_NEAR(a.y(), b.y(), 1) << what;
}
void ExpectNear(QSize a, QSize b, const std::string& what) {
  EXPECT_NEAR(a.width(), b.width(), 1) << what;
  EXPECT_NEAR(a.height(), b.height(), 1) << what;
}

TEST_F(ModalRunnerTest, FitsOnlyWhenAskedAndPlacesTheDialogAsCenterDialogDoes) {
  for (int halted : {0, 1}) {
    hostState.haltedF = halted;
    for (unsigned fit : {0u, unsigned(MODAL_FIT)}) {
      const std::string what = "halted " + std::to_string(halted) + " fit " + std::to_string(fit);
      TinyDialog dialog(MainWindowWidget(), "a short line");
      const QSize fitted = dialog.sizeHint();
      const QSize own(fitted.width() + 200, fitted.height() + 150);
      dialog.resize(own);  // a size of its own, as the fixed-size dialogs set
      QSize openSize;
      QPoint openPlace;
      WhenDialogOpens([&](QDialog* d) {
        openSize = d->size();
        openPlace = d->pos();
        d->accept();
      });
      ASSERT_EQ(RunModalDialog(dialog, fit), 1);
      ExpectNear(openSize, fit ? fitted : own, what);
      // The same dialog at the same size, centred by hand, lands at the same place.
      TinyDialog twin(MainWindowWidget(), "a short line");
      twin.resize(fit ? fitted : own);
      CenterDialog(&twin, 0, 0);
      ExpectNear(openPlace, twin.pos(), what);
    }
  }
}

TEST_F(ModalRunnerTest, TheShotClockCancelsOnlyADialogRunUnderIt) {
  // Under the clock with the default cancel: running out rejects the dialog.
  {
    QDialog dialog(MainWindowWidget());
    WhenDialogOpens([](QDialog*) { CancelShotClockDialog(); });
    EXPECT_EQ(RunModalDialog(dialog, MODAL_SHOT_CLOCK), 0);
  }
  // A dialog's own cancel is given the dialog, and is dropped when the dialog closes.
  {
    cancelCalls = 0;
    cancelledDialog = nullptr;
    QDialog dialog(MainWindowWidget());
    WhenDialogOpens([](QDialog*) { CancelShotClockDialog(); });
    EXPECT_EQ(RunModalDialog(dialog, MODAL_SHOT_CLOCK, CountCancel), 0);
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(cancelledDialog, &dialog);
  }
  {
    cancelCalls = 0;
    QDialog dialog(MainWindowWidget());
    WhenDialogOpens([](QDialog* d) { d->done(1); });
    EXPECT_EQ(RunModalDialog(dialog, MODAL_SHOT_CLOCK, CountCancel), 1);
    CancelShotClockDialog();  // the clock runs out after the dialog has gone
    EXPECT_EQ(cancelCalls, 0);
  }
  // Without the clock, its running out leaves the dialog open.
  {
    QDialog dialog(MainWindowWidget());
    bool stillOpen = false;
    WhenDialogOpens([&stillOpen](QDialog* d) {
      CancelShotClockDialog();
      QApplication::processEvents();
      stillOpen = d->isVisible();
      d->done(1);
    });
    EXPECT_EQ(RunModalDialog(dialog, 0), 1);
    EXPECT_TRUE(stillOpen);
  }
}

TEST_F(ModalRunnerTest, RedrawsTheMainWindowAfterwardsOnlyWhenAsked) {
  for (unsigned redraw : {0u, unsigned(MODAL_REDRAW_AFTER)}) {
    QDialog dialog(MainWindowWidget());
    int paintsWhileOpen = -1;
    WhenDialogOpens([&](QDialog* d) {
      paintsWhileOpen = Paints();
      d->accept();
    });
    ASSERT_EQ(RunModalDialog(dialog, redraw), 1);
    ASSERT_GE(paintsWhileOpen, 0);
    if (redraw)
      EXPECT_GT(Paints(), paintsWhileOpen);
    else
      EXPECT_EQ(Paints(), paintsWhileOpen);
  }
}

TEST_F(ModalRunnerTest, AnOwnedDialogIsBuiltWithItsArgumentsAndGoneBeforeTheRedraw) {
  std::string shown;
  WhenDialogOpens(
      [&shown](QDialog* d) {
        Happenings().clear();
        shown = d->findChild<QLabel*>()->text().toStdString();
        d->accept();
      },
      nullptr, "Tiny");
  EXPECT_EQ(RunDialog<TinyDialog>(MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED,
                                  std::string("built with this")),
            1);
  EXPECT_EQ(shown, "built with this");
  // The dialog is destroyed first, then the main window is painted.
  auto gone = std::find(Happenings().begin(), Happenings().end(), "gone");
  ASSERT_NE(gone, Happenings().end());
  EXPECT_NE(std::find(gone, Happenings().end(), "paint"), Happenings().end());
  EXPECT_EQ(std::find(Happenings().begin(), gone, "paint"), gone);
}

TEST_F(ModalRunnerTest, ADialogOpenedFromADialogComesBackToTheOuterOne) {
  QDialog outer(MainWindowWidget());
  outer.setObjectName("Outer");
  int innerResult = -1;
  bool outerOpenAfterInner = false;
  QWidget* innerOwner = nullptr;
  WhenDialogOpens(
      [&](QDialog* d) {
        WhenDialogOpens(
            [&innerOwner](QDialog* inner) {
              innerOwner = inner->parentWidget();
              inner->done(1038);
            },
            d, "Tiny");
        innerResult = RunDialogOver<TinyDialog>(d, MODAL_FIT, std::string("inner"));
        outerOpenAfterInner = d->isVisible();
        d->done(2);
      },
      nullptr, "Outer");
  EXPECT_EQ(RunModalDialog(outer, MODAL_FIT), 2);
  EXPECT_EQ(innerResult, 1038);
  EXPECT_EQ(innerOwner, &outer);
  EXPECT_TRUE(outerOpenAfterInner);
}

TEST_F(ModalRunnerTest, AModelessDialogIsFittedPlacedAndShownWithoutWaiting) {
  auto* dialog = new TinyDialog(MainWindowWidget(), "modeless");
  dialog->setModal(false);
  ShowModelessDialog(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->size(), dialog->sizeHint());
  TinyDialog twin(MainWindowWidget(), "modeless");
  twin.resize(dialog->size());
  CenterDialog(&twin, 0, 0);
  EXPECT_EQ(dialog->pos(), twin.pos());
  delete dialog;
}
