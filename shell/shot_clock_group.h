#pragma once
// The "Shot Clock" group of controls that the Game Setup and Tournament Setup dialogs share:
// the "Use Shot Clock" check box and the seconds, extensions and extension-length edits with
// their labels. The two dialogs give the labels different control ids.
class QGroupBox;
class QWidget;

struct ShotClockGroupIds {
  int useClock;
  int seconds, extensions, length;                  // the edits
  int secondsLabel, extensionsLabel, lengthLabel;  // their labels
};

struct ShotClockEditForm {
  int width;      // pixels
  int maxLength;  // characters, 0 for no limit
};

// Builds the group as a child of `dialog`; the caller places it in its layout.
QGroupBox* BuildShotClockGroup(QWidget* dialog, const ShotClockGroupIds& ids, const ShotClockEditForm& form);
// Enables the three edits (read-only while disabled) and their labels.
void EnableShotClockFields(QWidget* dialog, const ShotClockGroupIds& ids, bool on);
