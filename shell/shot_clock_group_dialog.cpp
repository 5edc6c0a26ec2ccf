// The shot-clock group shared by the setup dialogs.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/dialog/qt_dialog.h"
#include "shell/dialog_helpers.h"
#include "shell/shot_clock_group.h"

// The box is a child of `dialog` and its controls are children of the box, so Qt deletes them with
// the dialog. The check box starts off and the edits enabled; call EnableShotClockFields to match
// them.
QGroupBox* BuildShotClockGroup(QWidget* dialog, const ShotClockGroupIds& ids, const ShotClockEditForm& form) {
  auto* box = new QGroupBox(QStringLiteral("Shot Clock"), dialog);
  auto* layout = new QGridLayout(box);
  auto* useClock = new QCheckBox(QStringLiteral("Use Shot Clock"), box);
  SetDlgItemId(useClock, ids.useClock);
  layout->addWidget(useClock, 0, 0, 1, 2);
  const struct {
    int labelId, editId;
    const char* text;
  } fields[] = {{ids.secondsLabel, ids.seconds, "Seconds"},
                {ids.extensionsLabel, ids.extensions, "Extensions(Num)"},
                {ids.lengthLabel, ids.length, "Length(Sec)"}};
  // Row 0 holds the check box across both columns, so the fields take rows 1 to 3.
  int row = 1;
  for (const auto& f : fields) {
    auto* label = new QLabel(QString::fromUtf8(f.text), box);
    SetDlgItemId(label, f.labelId);
    auto* edit = new QLineEdit(box);
    SetDlgItemId(edit, f.editId);
    // A limit of 0 must skip the call, as setMaxLength(0) would let nothing be typed.
    if (form.maxLength > 0) edit->setMaxLength(form.maxLength);
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(form.width);
    layout->addWidget(label, row, 0);
    layout->addWidget(edit, row, 1);
    ++row;
  }
  return box;
}

void EnableShotClockFields(QWidget* dialog, const ShotClockGroupIds& ids, bool on) {
  // The check box is left out, so the user can still switch the clock back on.
  for (int id : {ids.seconds, ids.extensions, ids.length}) EnableDlgEdit(dialog, id, on);
  for (int id : {ids.secondsLabel, ids.extensionsLabel, ids.lengthLabel}) EnableDlgItem(dialog, id, on);
}
