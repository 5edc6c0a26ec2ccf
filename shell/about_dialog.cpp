// The About box: the product name, version and build lines of the program's version resource.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <string>

#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "rules/racks.h"
#include "shell/dialog_helpers.h"
#include "shell/window_dialogs.h"
#include "shell/window_thread.h"
#include "host/host_state.h"

namespace {

// Builds and runs a modal box from top to bottom in one constructor: an optional picture, four
// text lines read from the version resource, a fixed name line and the OK button. AboutDlgProc
// hands the class to RunDialog, so the resource is read again at each opening and nothing is kept
// between openings.
constexpr int BITMAP_ABOUT = 200;

enum : int { IDC_ABOUT_PRODUCT = 1038, IDC_ABOUT_VERSION = 1040, IDC_ABOUT_PRIVATE = 1041, IDC_ABOUT_SPECIAL = 1042 };

// The label is a child of the dialog, which deletes it. The object name and the numeric id are two
// separate handles on the same label.
void AddLine(QWidget* dialog, QVBoxLayout* layout, int id, const char* name, const std::string& text) {
  auto* label = new QLabel(QString::fromStdString(text), dialog);
  label->setObjectName(name);
  SetDlgItemId(label, id);
  layout->addWidget(label);
}

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("About");
    setWindowTitle(QStringLiteral("About Baizeworks Parlor"));
    auto* layout = new QVBoxLayout(this);
    // The picture heads the box; without its file the box shows the lines alone.
    QPixmap picture = DataBitmap(hostState.installDir, BITMAP_ABOUT);
    if (!picture.isNull()) {
      auto* label = new QLabel(this);
      label->setObjectName("picture");
      label->setPixmap(picture);
      layout->addWidget(label, 0, Qt::AlignHCenter);
    }
    AboutLines lines = ReadAboutLines(FindVersionResource("bzparlor.exe"));
    AddLine(this, layout, IDC_ABOUT_PRODUCT, "product", lines.product);
    AddLine(this, layout, IDC_ABOUT_VERSION, "version", lines.version);
    AddLine(this, layout, IDC_ABOUT_PRIVATE, "privateBuild", lines.privateBuild);
    AddLine(this, layout, IDC_ABOUT_SPECIAL, "specialBuild", lines.specialBuild);
    layout->addWidget(new QLabel(QStringLiteral("Baizeworks Parlor (TM)"), this));
    AddOkButton(this, layout);
    // This runs in the constructor, so the sound is requested before the box can appear.
    WithGameThreadParked(PlayRackSound);
  }
};

}  // namespace

// Both arguments are ignored; they only fit the signature the caller expects.
int AboutDlgProc(int, const std::string&) {
  return RunDialog<AboutDialog>(MODAL_FIT | MODAL_REDRAW_AFTER | MODAL_RESULT_ACCEPTED);
}
