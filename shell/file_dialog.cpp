// The open and save file dialogs over the main window, and the help page in the browser.
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include <string>

#include "platform/dialog/qt_dialog.h"
#include "shell/autosave.h"
#include "shell/menu_commands.h"

namespace {

// "Description (*.a; *.b)" with the pattern "*.a;*.b" becomes the chooser's "Description (*.a *.b)":
// the chooser separates patterns by blanks.
QString FilterText(int filter) {
  int count = 0;
  const FileFilterEntry* entries = FileFilterEntries(filter, &count);
  QStringList parts;
  for (int i = 0; i < count; ++i) {
    QString description = QString::fromUtf8(entries[i].description);
    int open = description.lastIndexOf('(');
    if (open > 0) description = description.left(open).trimmed();
    QString patterns = QString::fromUtf8(entries[i].pattern).replace(';', ' ');
    parts << description + " (" + patterns + ")";
  }
  return parts.join(";;");
}

int Choose(std::string& path, int filter, bool save) {
  path.clear();
  if (!QApplication::instance()) return 0;
  // Games and positions belong with the player's own files: the install folder may be read-only.
  const QString folder = QString::fromStdString(UserDataFolder());
  QString chosen = save ? QFileDialog::getSaveFileName(MainWindowWidget(), QString(), folder, FilterText(filter))
                        : QFileDialog::getOpenFileName(MainWindowWidget(), QString(), folder, FilterText(filter));
  if (chosen.isEmpty()) return 0;
  path = chosen.toStdString();
  return 1;
}

}  // namespace

int ChooseOpenFile(std::string& path, int filter) { return Choose(path, filter, false); }
int ChooseSaveFile(std::string& path, int filter) { return Choose(path, filter, true); }

int OpenHelpPage(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))) ? 1 : 0;
}
