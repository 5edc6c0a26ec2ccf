#pragma once
// Qt side of the dialog helpers, for the *_dialog.cpp files: placement of a dialog widget over
// the main window and control look-up by numeric control id.
#include <QString>

#include <string>

class QLineEdit;
class QPixmap;
class QWidget;

// Centres `dialog` over the main window (the screen while `halted`), keeps it on the screen,
// moves it by (dx, dy) and puts the cursor at its centre.
void CenterDialogWidget(QWidget* dialog, int dx, int dy, bool halted);
void SizeDialogWidgetToWindow(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight,
                              bool halted);
void SizeDialogWidgetToScreen(QWidget* dialog, double fraction, int fixedWidth, int fixedHeight,
                              int screenWidth, int screenHeight);
// Control ids: a dialog's controls carry their resource id as a property.
void SetDlgItemId(QWidget* control, int id);
QWidget* FindDlgItem(QWidget* dialog, int id);
// The main window, as a parent for dialogs (null before it exists).
QWidget* MainWindowWidget();

// The game keeps names and its other texts as single-byte Latin-1 strings, the way its screen
// fonts draw them; dialogs convert at their edge. Characters outside Latin-1 become '?'.
QString DlgText(const std::string& bytes);
std::string DlgBytes(const QString& text);
// Lets an edit take only characters that such a text can hold.
void LimitToGameText(QLineEdit* edit);
// Bitmap `id` of the installation's data folder ("data/bitmaps/<id>.bmp") with its key-colour
// pixels see-through; a null pixmap when the file is missing or damaged.
QPixmap DataBitmap(const std::string& installFolder, int id);
