// The "Game Preferences" dialog: five tab pages over userPrefs. A page takes its controls from
// the block when it is created and writes them back when it is closed (another tab chosen, or
// OK); OK then posts a copy of the block to the game thread.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "host/game_messages.h"
#include "platform/dialog/qt_dialog.h"
#include "resources/strings.h"
#include "display/renderer.h"
#include "shell/dialog_helpers.h"
#include "shell/preferences.h"
#include "shell/thread_messages.h"
#include "display/display_state.h"
#include "shell/shell_state.h"

namespace {

// The five tab titles have consecutive string ids in the order of kPages, so page i takes
// STRING_TAB_FIRST + i.
constexpr int STRING_TAB_FIRST = 58141;  // "Graphics" .. "Auto Aim"
constexpr int STRING_HW_NONE = 58165;
constexpr int STRING_HW_INCOMPATIBLE = 58166;
constexpr int STRING_HW_COMPATIBLE = 58167;
constexpr int SENSITIVITY_TRACK_MAX = 20;

QString Text(const char* s) { return QString::fromUtf8(s); }

// Gives a reference into userPrefs itself, so an assignment through it changes the window thread's
// block at once. There is no working copy to throw away.
uint8_t& Pref(int index) { return shellState.userPrefs.bytes[index]; }

// The object name is what the page's store function later finds the box by, so both places must
// use the same one.
QCheckBox* AddBox(QWidget* page, QVBoxLayout* layout, const char* name, const char* label, bool on) {
  auto* box = new QCheckBox(Text(label), page);
  box->setObjectName(name);
  box->setChecked(on);
  layout->addWidget(box);
  return box;
}

// findChild gives null when the name or the type does not match, and the store functions use the
// result without a test. Every name they ask for must therefore have been set by the matching
// create function.
template <typename T>
T* Child(QWidget* page, const char* name) {
  return page->findChild<T*>(QString::fromUtf8(name));
}

// --- Graphics ------------------------------------------------------------------------------

const char* const kColourNames[] = {"tableColor0", "tableColor1", "tableColor2", "tableColor3"};
// The position in this array is the stored colour value, the button's id in the group and the
// index of its object name.
const char* const kColourLabels[] = {"&Green", "T&an", "&Red", "&Cyan"};

QWidget* CreateGraphicsPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  AddBox(page, layout, "background", "&Background", Pref(PREF_BACKGROUND) != 0);

  auto* group = new QGroupBox(Text("Table Color"), page);
  auto* groupLayout = new QHBoxLayout(group);
  auto* buttons = new QButtonGroup(page);
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(Text(kColourLabels[i]), group);
    radio->setObjectName(kColourNames[i]);
    buttons->addButton(radio, i);
    groupLayout->addWidget(radio);
  }
  // A value without a button leaves all four unchecked; StoreGraphicsPage then keeps the stored
  // byte.
  if (QAbstractButton* b = buttons->button(Pref(PREF_TABLE_COLOR))) b->setChecked(true);
  // A colour is stored as soon as it is clicked.
  QObject::connect(buttons, &QButtonGroup::idClicked, page,
                   [](int id) { Pref(PREF_TABLE_COLOR) = static_cast<uint8_t>(id); });
  layout->addWidget(group);

  // Three cases: no hardware renderer found, one found that is not compatible, and a compatible
  // one. Only the last makes the box usable, and the box's own label tells the user which case
  // applies.
  int labelId = STRING_HW_NONE;
  bool usable = false;
  if (displayState.hardwareRendererFoundF) {
    usable = displayState.compatibleHardwareFoundF != 0;
    labelId = usable ? STRING_HW_COMPATIBLE : STRING_HW_INCOMPATIBLE;
  }
  QCheckBox* hw = AddBox(page, layout, "use3DHardware", LoadStringText(labelId),
                         Pref(PREF_USE_3D_HARDWARE) != 0);
  hw->setEnabled(usable);
  QCheckBox* secondary = AddBox(page, layout, "noSecondaryVideo", "&Don't  Use Secondary Video (Voodoo)",
                                Pref(PREF_TRY_SECONDARY_DISPLAY) != 0);
  secondary->setEnabled(usable && Pref(PREF_USE_3D_HARDWARE) == 0);
  layout->addStretch(1);
  return page;
}

// A disabled box still reports its check mark, so storing the page does not clear a hardware
// setting on a machine where the box cannot be used.
void StoreGraphicsPage(QWidget* page) {
  Pref(PREF_BACKGROUND) = Child<QCheckBox>(page, "background")->isChecked() ? 1 : 0;
  for (int i = 0; i < 4; ++i)
    if (Child<QRadioButton>(page, kColourNames[i])->isChecked()) Pref(PREF_TABLE_COLOR) = static_cast<uint8_t>(i);
  Pref(PREF_USE_3D_HARDWARE) = Child<QCheckBox>(page, "use3DHardware")->isChecked() ? 1 : 0;
  Pref(PREF_TRY_SECONDARY_DISPLAY) = Child<QCheckBox>(page, "noSecondaryVideo")->isChecked() ? 1 : 0;
}

// --- Sound: effects only; the music byte is left as stored ------------------------------------

QWidget* CreateSoundPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  AddBox(page, layout, "effects", "&Effects", Pref(PREF_EFFECTS) != 0);
  layout->addStretch(1);
  return page;
}

// Only the effects byte is written, so a music preference from the store passes through this
// dialog unchanged.
void StoreSoundPage(QWidget* page) {
  Pref(PREF_EFFECTS) = Child<QCheckBox>(page, "effects")->isChecked() ? 1 : 0;
}

// --- Opponent View ---------------------------------------------------------------------------

const char* const kViewNames[] = {"keepSameView", "lookDownTable", "userOpponentView"};
// The position is the stored view value, 0 to 2, and also the button's id.
const char* const kViewLabels[] = {"Keep same view", "Look down the length of the table",
                                   "Go to user-specified opponent view (CTRL-A)"};

QWidget* CreateOpponentViewPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QButtonGroup(page);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(Text(kViewLabels[i]), page);
    radio->setObjectName(kViewNames[i]);
    buttons->addButton(radio, i);
    layout->addWidget(radio);
  }
  if (QAbstractButton* b = buttons->button(Pref(PREF_ADVERSARY_VIEW))) b->setChecked(true);
  layout->addStretch(1);
  return page;
}

void StoreOpponentViewPage(QWidget* page) {
  // 2 is the answer when neither of the first two buttons is checked, so the third one needs no
  // test of its own.
  uint8_t v = 2;
  if (Child<QRadioButton>(page, kViewNames[0])->isChecked()) v = 0;
  else if (Child<QRadioButton>(page, kViewNames[1])->isChecked()) v = 1;
  Pref(PREF_ADVERSARY_VIEW) = v;
}

// --- Mouse -----------------------------------------------------------------------------------

QSlider* AddTrackbar(QWidget* page, QVBoxLayout* layout, const char* name, const char* label, int value) {
  layout->addWidget(new QLabel(Text(label), page));
  auto* slider = new QSlider(Qt::Horizontal, page);
  slider->setObjectName(name);
  slider->setRange(0, SENSITIVITY_TRACK_MAX);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(value);
  layout->addWidget(slider);
  return slider;
}

QWidget* CreateMousePage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  AddTrackbar(page, layout, "strokeSensitivity", "Cue Stick Stroke", Pref(PREF_STROKE_SENSITIVITY));
  AddTrackbar(page, layout, "rotationSensitivity", "Rotate and Zoom", Pref(PREF_ROTATION_SENSITIVITY));
  layout->addStretch(1);
  return page;
}

void StoreMousePage(QWidget* page) {
  Pref(PREF_STROKE_SENSITIVITY) = static_cast<uint8_t>(Child<QSlider>(page, "strokeSensitivity")->value());
  Pref(PREF_ROTATION_SENSITIVITY) = static_cast<uint8_t>(Child<QSlider>(page, "rotationSensitivity")->value());
}

// --- Auto Aim --------------------------------------------------------------------------------

QWidget* CreateAutoAimPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  AddBox(page, layout, "aimToNextBall", "&Aim to Next Ball", Pref(PREF_AUTO_LINEUP) != 0);
  // Checked keeps the previous distance, so it stores Auto Distance 0.
  AddBox(page, layout, "restoreDistance", "Restore Previous &Distance", Pref(PREF_AUTO_DISTANCE) == 0);
  AddBox(page, layout, "autoZoomOut", "&Auto Zoom Out", Pref(PREF_AUTO_ZOOM) != 0);
  layout->addStretch(1);
  return page;
}

void StoreAutoAimPage(QWidget* page) {
  Pref(PREF_AUTO_LINEUP) = Child<QCheckBox>(page, "aimToNextBall")->isChecked() ? 1 : 0;
  // Inverted here just as in CreateAutoAimPage. A stored 0 shows a checked box, and a checked box
  // stores 0; changing one side alone would flip the setting each time the page is closed.
  Pref(PREF_AUTO_DISTANCE) = Child<QCheckBox>(page, "restoreDistance")->isChecked() ? 0 : 1;
  Pref(PREF_AUTO_ZOOM) = Child<QCheckBox>(page, "autoZoomOut")->isChecked() ? 1 : 0;
}

// Pairs the function that builds a page from userPrefs with the one that writes it back. The store
// function must only be given a page built by the create function of the same entry.
struct PageDef {
  int templateId;
  QWidget* (*create)(QWidget* parent);
  void (*store)(QWidget* page);
};

// Tab order: Graphics 293, Sound 295, Opponent View 296, Mouse 298, Auto Aim 297.
constexpr PageDef kPages[] = {
    {293, CreateGraphicsPage, StoreGraphicsPage},
    {295, CreateSoundPage, StoreSoundPage},
    {296, CreateOpponentViewPage, StoreOpponentViewPage},
    {298, CreateMousePage, StoreMousePage},
    {297, CreateAutoAimPage, StoreAutoAimPage},
};
constexpr int PAGE_COUNT = sizeof kPages / sizeof kPages[0];

// Holds at most one live page. Changing the tab closes the old page, which stores it, and builds
// the new one from userPrefs, so a page always starts from the latest stored values.
class PreferencesDialog : public QDialog {
 public:
  explicit PreferencesDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(Text("Game Preferences"));
    setObjectName("GamePreferences");
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("tabs");
    tabs_->setUsesScrollButtons(false);  // all five tabs in view
    // Every tab gets an empty holder; only the page on view exists. The holders are sized for
    // the largest page.
    QSize largest;
    // Each page is built once without a parent, only to ask for its size, and deleted without
    // being stored. Building has no effect on userPrefs, because checking a radio button from code
    // does not emit idClicked.
    for (int i = 0; i < PAGE_COUNT; ++i) {
      QWidget* probe = kPages[i].create(nullptr);
      largest = largest.expandedTo(probe->sizeHint());
      delete probe;
    }
    for (int i = 0; i < PAGE_COUNT; ++i) {
      auto* holder = new QWidget(tabs_);
      // A layout created with a widget as its parent installs itself there; ShowPage reaches it
      // through holder->layout().
      new QVBoxLayout(holder);
      holder->setMinimumSize(largest);
      tabs_->addTab(holder, Text(LoadStringText(STRING_TAB_FIRST + i)));
    }
    layout->addWidget(tabs_);
    AddOkButton(this, layout);
    // Tab 0 is already current when the signal is connected, so no change would be reported for it
    // and the first page has to be built by hand.
    ShowPage(0);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ShowPage(index); });
  }

  // Closes the page on view, storing its values.
  void ClosePage() {
    if (!page_) return;
    kPages[pageIndex_].store(page_);
    // Deleting the widget also takes it out of the holder's layout, so the holder is empty again
    // for the next visit.
    delete page_;
    page_ = nullptr;
    pageIndex_ = -1;
  }

 private:
  void ShowPage(int index) {
    // The old page must be stored while pageIndex_ still names it, so this comes before the new
    // index is looked at, even when that index is out of range.
    ClosePage();
    if (index < 0 || index >= PAGE_COUNT) return;
    QWidget* holder = tabs_->widget(index);
    page_ = kPages[index].create(holder);
    holder->layout()->addWidget(page_);
    pageIndex_ = index;
    tabs_->setFocus();
  }

  QTabWidget* tabs_ = nullptr;
  // Becomes null by itself if Qt deletes the page together with its holder, so ClosePage cannot
  // store from a dead widget.
  QPointer<QWidget> page_;
  // Index into kPages for page_, and -1 while no page is open.
  int pageIndex_ = -1;
};

}  // namespace

int GamePreferencesDlgProc(int, const std::string&) {
  // Without a Qt application nothing is shown and no message is posted.
  if (!QApplication::instance()) return 0;
  PreferencesDialog dialog(MainWindowWidget());
  // OK is the only button; a dialog closed from its frame keeps what the pages stored as well,
  // so the game always gets the block the user sees next time. The page closes before the
  // main window is redrawn.
  RunModalDialog(dialog, MODAL_FIT);
  // Has to come before the block is copied below, or the changes on the page still in view would
  // be left out of the message.
  dialog.ClosePage();
  RedrawMainWindow();
  // The length is given because the block holds zero bytes; a string built from the pointer alone
  // would end at the first one.
  std::string block(reinterpret_cast<const char*>(shellState.userPrefs.bytes), PREF_COUNT);
  PostGameMessage(GM_PREFERENCES, 0, 0, block);
  return 1;
}
