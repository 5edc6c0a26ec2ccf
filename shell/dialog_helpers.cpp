#include "shell/dialog_helpers.h"

char dialogText[1024];

int ParseDlgNumber() {
  const char* p = dialogText;
  const char* end = dialogText + sizeof(dialogText);
  while (p < end && *p == ' ') ++p;
  int value = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    int digit = *p - '0';
    // Saturate instead of overflowing on a long run of digits.
    value = value > (2147483647 - digit) / 10 ? 2147483647 : value * 10 + digit;
    ++p;
  }
  return value;
}

const DialogTemplate* LoadDialogTemplate(int resourceId) { return FindDialogTemplate(resourceId); }

// The tab-page helpers are the one Qt part of this file: they create and replace child widgets.
#include <QTabBar>
#include <QVariant>
#include <QWidget>

namespace {

constexpr char TAB_PAGE_SET_PROPERTY[] = "bzTabPageSet";

}  // namespace

void SetTabPageSet(QWidget* dialog, TabPageSet* set) {
  if (!dialog) return;
  dialog->setProperty(TAB_PAGE_SET_PROPERTY, QVariant::fromValue(reinterpret_cast<quintptr>(set)));
}

TabPageSet* GetTabPageSet(QWidget* dialog) {
  if (!dialog) return nullptr;
  QVariant v = dialog->property(TAB_PAGE_SET_PROPERTY);
  return v.isValid() ? reinterpret_cast<TabPageSet*>(v.value<quintptr>()) : nullptr;
}

void ShowTabPage(QWidget* dialog) {
  TabPageSet* set = GetTabPageSet(dialog);
  if (!set || !set->tabControl) return;
  int index = set->tabControl->currentIndex();
  if (set->currentPage) {
    delete set->currentPage;
    set->currentPage = nullptr;
  }
  if (index < 0 || index >= TAB_PAGE_MAX || !set->pageProc[index]) return;
  QWidget* page = set->pageProc[index](dialog, *set, set->pageTemplate[index]);
  if (!page) return;
  const WinRect& r = set->pageRect;
  page->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
  page->show();
  set->currentPage = page;
}
