#include "shell/menu_commands.h"

int MainWndCommand(int id, long lParam) {
  (void)id;
  (void)lParam;
  return 0;
}
