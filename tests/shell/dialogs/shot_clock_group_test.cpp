/*
 * Builds the shot clock group in a bare dialog and looks its widgets up by id. The caller's ids
 * decide which widget is which, and the last number of the third argument limits the length of the
 * edits, with 0 for no limit. EnableShotClockFields then switches the three edits and their labels
 * together but leaves the check box alone.
 */
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "dialog_fixture.h"
#include "platform/dialog/qt_dialog.h"
#include "shell/shot_clock_group.h"

namespace {

// The two setup dialogs give the labels different ids; the group must carry whichever it is given.
constexpr ShotClockGroupIds kGameSetupIds = {1282, 1034, 1041, 1042, 1283, 1284, 1285};
// 1284 appears in both sets at different places, so an id fixed inside the group would find the
// wrong widget in one of them.
constexpr ShotClockGroupIds kTournamentIds = {1282, 1034, 1041, 1042, 1284, 1286, 1287};

class ShotClockGroupTest : public DialogTest {};

TEST_F(ShotClockGroupTest, GroupCarriesTheGivenIdsAndLabels) {
  for (const ShotClockGroupIds& ids : {kGameSetupIds, kTournamentIds}) {
    QDialog d;
    BuildShotClockGroup(&d, ids, {50, 4});
    // The cast gives null for a missing widget and for one of another type, so the check below
    // covers both.
    auto* use = qobject_cast<QCheckBox*>(FindDlgItem(&d, ids.useClock));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->text().toStdString(), "Use Shot Clock");
    const struct {
      int label, edit;
      const char* text;
    } rows[] = {{ids.secondsLabel, ids.seconds, "Seconds"},
                {ids.extensionsLabel, ids.extensions, "Extensions(Num)"},
                {ids.lengthLabel, ids.length, "Length(Sec)"}};
    for (const auto& r : rows) {
      auto* label = qobject_cast<QLabel*>(FindDlgItem(&d, r.label));
      auto* edit = qobject_cast<QLineEdit*>(FindDlgItem(&d, r.edit));
      ASSERT_NE(label, nullptr) << r.text;
      ASSERT_NE(edit, nullptr) << r.text;
      EXPECT_EQ(label->text().toStdString(), r.text);
      EXPECT_EQ(edit->maxLength(), 4);
    }
  }
}

TEST_F(ShotClockGroupTest, DisabledFieldsAreReadOnlyAndComeBack) {
  QDialog d;
  BuildShotClockGroup(&d, kTournamentIds, {60, 0});
  auto* seconds = qobject_cast<QLineEdit*>(FindDlgItem(&d, kTournamentIds.seconds));
  ASSERT_NE(seconds, nullptr);
  EXPECT_EQ(seconds->maxLength(), 32767);  // no limit asked for: Qt's own
  // Disabling also sets read-only, and enabling has to undo both; clearing only one would leave a
  // field that looks usable but takes no typing.
  EnableShotClockFields(&d, kTournamentIds, false);
  for (int id : {kTournamentIds.seconds, kTournamentIds.extensions, kTournamentIds.length}) {
    auto* e = qobject_cast<QLineEdit*>(FindDlgItem(&d, id));
    EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(e->isReadOnly());
  }
  for (int id : {kTournamentIds.secondsLabel, kTournamentIds.extensionsLabel, kTournamentIds.lengthLabel})
    EXPECT_FALSE(FindDlgItem(&d, id)->isEnabled());
  EXPECT_TRUE(FindDlgItem(&d, kTournamentIds.useClock)->isEnabled());  // the check box stays usable
  EnableShotClockFields(&d, kTournamentIds, true);
  // `seconds` was fetched before the switch, so this also shows that the same widget comes back.
  EXPECT_TRUE(seconds->isEnabled());
  EXPECT_FALSE(seconds->isReadOnly());
  EXPECT_TRUE(FindDlgItem(&d, kTournamentIds.lengthLabel)->isEnabled());
}

}  // namespace
