// "Video Statistics": the display mode, resolution, buffering, frame rate, colour depth and 3D
// hardware, filled once when the dialog opens.
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "shell/dialog_helpers.h"
#include "shell/window_dialogs.h"

namespace {

// Carries the result of ReadLines to the dialog, since WithGameThreadParked takes a plain function
// pointer that can neither capture nor return anything.
VideoStatsLines shownLines;

void ReadLines() {
  WinRect r = GetMainWindowRect();
  // Width and height are edge differences: left 100 and right 740 give 640.
  shownLines = ReadVideoStatsLines(r.right - r.left, r.bottom - r.top);
}

class VideoStatisticsDialog : public QDialog {
 public:
  VideoStatisticsDialog(QWidget* owner, const VideoStatsLines& l) : QDialog(owner) {
    setObjectName("VideoStatistics");
    setWindowTitle(QStringLiteral("Video Statistics"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Add(form, 1046, "mode", "Video Mode:", l.mode);
    Add(form, 1045, "resolution", "Resolution:", l.resolution);
    Add(form, 1044, "buffering", "Buffering:", l.buffering);
    Add(form, 1047, "bufferMemory", "Buffer Memory:", l.bufferMemory);
    Add(form, 1043, "frameRate", "Frame Rate (last):", l.frameRate);
    Add(form, 1049, "bitDepth", "Color Bit Depth:", l.bitDepth);
    Add(form, 1050, "hardware", "3D Hardware:", l.hardware);
    layout->addLayout(form);
    AddOkButton(this, layout);
  }

 private:
  // Adds one row, so the order of the calls is the order on screen, whatever the ids. The label
  // keeps its own copy of the text and does not follow later changes.
  void Add(QFormLayout* form, int id, const char* name, const char* caption, const std::string& text) {
    auto* value = new QLabel(QString::fromStdString(text), this);
    value->setObjectName(name);
    SetDlgItemId(value, id);
    form->addRow(QString::fromUtf8(caption), value);
  }
};

}  // namespace

int VideoStatisticsDlgProc(int, const std::string&) {
  if (!DialogsAvailable()) return 0;
  // The game thread is held only while the values are copied. It runs again before the modal
  // dialog opens, so it is not stopped for as long as the user reads.
  WithGameThreadParked(ReadLines);
  return RunDialog<VideoStatisticsDialog>(MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED, shownLines);
}
