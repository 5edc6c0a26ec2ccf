// Qt back end of the generic dialogs and the placement helpers.
#include "platform/dialog/dialog.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QVariant>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dialog/qt_dialog.h"

namespace {

// Runs modal dialogs built from a form and works out where dialogs go on the screen. RunDialogForm
// hands the form to an installed backend or else to RunQtDialog, which lists its dialog under a
// handle while the dialog's event loop runs. PostDialogCommand uses that handle to queue a result,
// and ServePendingCommands ends the dialog with it. Placement keeps the rectangle arithmetic apart
// from the widget calls that apply it. The last functions tag controls with ids and convert text
// between Latin-1 bytes and QString.
DialogBackend backend = nullptr;
std::mutex openMutex;
std::map<DialogHandle, QPointer<QDialog>> openDialogs;
// Commands posted from any thread, served on the dialogs' thread; both guarded by openMutex, so
// what one thread posts the other sees through that lock alone.
std::vector<std::pair<DialogHandle, int>> pendingCommands;

// Each post queues one call of this, but the first call takes the whole list, so a later one may
// find it empty and do nothing.
void ServePendingCommands() {
  std::vector<std::pair<DialogHandle, int>> commands;
  {
    std::lock_guard<std::mutex> lock(openMutex);
    commands.swap(pendingCommands);
  }
  for (const auto& [handle, result] : commands) {
    QDialog* dialog = nullptr;
    {
      // Released again before done() runs: openMutex is not recursive, so a handler of the
      // dialog's finish that posted a command would deadlock if it were still held.
      std::lock_guard<std::mutex> lock(openMutex);
      auto it = openDialogs.find(handle);
      if (it != openDialogs.end()) dialog = it->second.data();
    }
    // A dialog closed meanwhile is gone from the list: its command is dropped.
    if (dialog) dialog->done(result);
  }
}
// Starts at 1 because onOpenClose receives 0 to say that the dialog has closed. Guarded by
// openMutex.
DialogHandle nextHandle = 1;

// Cancel gives 0, the same result as Escape or closing the frame; other ids pass through
// unchanged.
int ResultOf(int id) { return id == IDCANCEL ? 0 : id; }

int RunQtDialog(const DialogForm& form) {
  if (!QApplication::instance()) return 0;
  QDialog dialog(MainWindowWidget());
  dialog.setWindowTitle(QString::fromStdString(form.caption));
  dialog.setModal(true);
  // The dialog lives on the stack and owns its layout and child widgets, so they are destroyed
  // with it and need no delete here.
  auto* layout = new QVBoxLayout(&dialog);
  auto* body = new QHBoxLayout();
  if (form.icon != DIALOG_ICON_NONE) {
    auto* icon = new QLabel(&dialog);
    QStyle::StandardPixmap which =
        form.icon == DIALOG_ICON_ERROR ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning;
    icon->setPixmap(dialog.style()->standardIcon(which).pixmap(32, 32));
    body->addWidget(icon, 0, Qt::AlignTop);
  }
  auto* text = new QLabel(QString::fromStdString(form.text), &dialog);
  text->setWordWrap(true);
  text->setMinimumWidth(260);
  SetDlgItemId(text, 1180);
  body->addWidget(text, 1);
  layout->addLayout(body);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  bool first = true;
  for (const DialogButtonForm& b : form.buttons) {
    auto* button = new QPushButton(QString::fromStdString(b.label), &dialog);
    SetDlgItemId(button, b.id);
    int result = ResultOf(b.id);
    // The result is captured by value because it changes with each button. The reference to dialog
    // holds because the buttons do not outlive it.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, result] { dialog.done(result); });
    if (first) button->setDefault(true);
    first = false;
    row->addWidget(button);
  }
  row->addStretch(1);
  layout->addLayout(row);
  dialog.adjustSize();
  // Comes after adjustSize, since centering measures the frame and the size hint.
  CenterDialogWidget(&dialog, 0, 0, false);

  DialogHandle handle;
  {
    std::lock_guard<std::mutex> lock(openMutex);
    handle = nextHandle++;
    openDialogs[handle] = &dialog;
  }
  // The handle is listed before this call, so a command posted from inside the callback is
  // accepted; it is served once exec runs the event loop.
  if (form.onOpenClose) form.onOpenClose(handle);
  int r = dialog.exec();  // Escape and the frame's close reject with 0
  if (form.onOpenClose) form.onOpenClose(0);
  {
    std::lock_guard<std::mutex> lock(openMutex);
    openDialogs.erase(handle);
  }
  return r;
}

// WinRect's right and bottom are exclusive, while QRect::right() is one less than x + width, hence
// the sums: x 10 with width 100 gives right 110.
WinRect FromQRect(QRect r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

WinRect ScreenOf(QWidget* w) {
  QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 640, 480};
  return FromQRect(s->geometry());
}

void PlaceWidget(QWidget* dialog, WinRect r) {
  dialog->resize(r.right - r.left, r.bottom - r.top);
  dialog->move(r.left, r.top);
  QCursor::setPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The area to center over: the main window with its frame, or the whole screen when halted is set
// or there is no main window.
WinRect OverRect(bool halted, WinRect screen) {
  QWidget* main = MainWindowWidget();
  if (halted || !main) return screen;
  return FromQRect(main->frameGeometry());
}

}  // namespace

int RunDialogForm(const DialogForm& form) {
  if (backend) return backend(form);
  return RunQtDialog(form);
}

void SetDialogBackend(DialogBackend b) { backend = b; }

// Returns false and queues nothing for a handle that is not open. True means only that the command
// is queued, not that the dialog has ended.
bool PostDialogCommand(DialogHandle dialog, int commandId) {
  std::lock_guard<std::mutex> lock(openMutex);
  auto it = openDialogs.find(dialog);
  if (it == openDialogs.end() || !it->second) return false;
  pendingCommands.emplace_back(dialog, ResultOf(commandId));
  // Queued even when the caller is on the dialog's own thread: a direct call would lock openMutex
  // a second time. The call runs later on the dialog's thread, where widgets may be touched.
  QMetaObject::invokeMethod(it->second.data(), [] { ServePendingCommands(); }, Qt::QueuedConnection);
  return true;
}

WinRect CenteredDialogRect(WinRect dialog, WinRect over, WinRect screen, int dx, int dy) {
  int w = dialog.right - dialog.left;
  int h = dialog.bottom - dialog.top;
  int x = over.left + ((over.right - over.left) - w) / 2;
  int y = over.top + ((over.bottom - over.top) - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  // The right and bottom limits come last and win over the clamp to 0: a dialog 700 wide on a
  // screen 640 wide ends at x = -60. The offsets dx and dy are added after the limits and can move
  // it past them.
  if (x + w > screen.right) x -= x + w - screen.right;
  if (y + h > screen.bottom) y -= y + h - screen.bottom;
  x += dx;
  y += dy;
  return {x, y, x + w, y + h};
}

// The width is a fraction of the area, and the part of the height beyond fixedHeight grows by the
// same factor s. A 420 by 220 dialog with both fixed parts 20, fraction 0.5 and an area 1600 wide
// gets width 800, s = 800 / 400 = 2 and height 20 + 200 * 2 = 420. When fixedWidth takes up the
// whole old width, s is 1 and the height stays.
WinRect SizedDialogRect(WinRect dialog, double fraction, int fixedWidth, int fixedHeight,
                        WinRect over, WinRect screen) {
  int oldW = dialog.right - dialog.left;
  int oldH = dialog.bottom - dialog.top;
  int newW = static_cast<int>(fraction * (over.right - over.left));
  int scalable = oldW - fixedWidth;
  double s = scalable > 0 ? static_cast<double>(newW) / scalable : 1.0;
  int newH = fixedHeight + static_cast<int>((oldH - fixedHeight) * s);
  WinRect sized{0, 0, newW, newH};
  return CenteredDialogRect(sized, over, screen, 0, 0);
}

void CenterDialogWidget(QWidget* dialog, int dx, int dy, bool halted) {
  if (!dialog) return;
  WinRect screen = ScreenOf(dialog);
  // Takes the larger of the frame and the size hint on each axis, so a dialog smaller than its
  // contents ask for grows; PlaceWidget applies this size.
  QSize size = dialog->frameGeometry().size().expandedTo(dialog->sizeHint());
  WinRect r = CenteredDialogRect({0, 0, size.width(), size.height()}, OverRect(halted, screen),
                                 screen, dx, dy);
  PlaceWidget(dialog, r);
}

void SizeDialogWidgetToWindow(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight,
                              bool halted) {
  if (!dialog) return;
  WinRect screen = ScreenOf(dialog);
  QSize size = dialog->size();
  PlaceWidget(dialog, SizedDialogRect({0, 0, size.width(), size.height()}, fraction, fixedWidth,
                                      fixedHeight, OverRect(halted, screen), screen));
}

void SizeDialogWidgetToScreen(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight,
                              int screenWidth, int screenHeight) {
  if (!dialog) return;
  // Serves both as the area to center over and as the limit, so neither the main window nor the
  // real screen matters here.
  WinRect full{0, 0, screenWidth, screenHeight};
  QSize size = dialog->size();
  PlaceWidget(dialog, SizedDialogRect({0, 0, size.width(), size.height()}, fraction, fixedWidth,
                                      fixedHeight, full, full));
}

void SetDlgItemId(QWidget* control, int id) {
  if (control) control->setProperty("dlgItemId", id);
}

QWidget* FindDlgItem(QWidget* dialog, int id) {
  if (!dialog) return nullptr;
  // Searches nested children too, but not the dialog itself, and returns the first match. The
  // isValid test matters for id 0, because a control without the property would also convert to 0.
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    QVariant v = w->property("dlgItemId");
    if (v.isValid() && v.toInt() == id) return w;
  }
  return nullptr;
}

// Latin-1 maps each byte to the character of the same value, and the explicit size keeps embedded
// zero bytes, so DlgBytes gives back the same bytes.
QString DlgText(const std::string& bytes) { return QString::fromLatin1(bytes.data(), qsizetype(bytes.size())); }

std::string DlgBytes(const QString& text) {
  QByteArray bytes = text.toLatin1();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

void LimitToGameText(QLineEdit* edit) {
  // Printable Latin-1: no control characters.
  static const QRegularExpression printable(QStringLiteral("[\\x{0020}-\\x{007E}\\x{00A0}-\\x{00FF}]*"));
  // The validator must match the whole text, so one character outside the two ranges refuses the
  // input, while empty text passes. Its parent is the edit, which deletes it.
  edit->setValidator(new QRegularExpressionValidator(printable, edit));
}
