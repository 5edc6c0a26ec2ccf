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
