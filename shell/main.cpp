// Entry point of bzparlor: starts the GUI on this thread and hands the command line to the
// window thread's start-up.
#include "platform/window/window.h"
#include "shell/window_thread.h"

int main(int argc, char** argv) {
  if (!WindowAppInit(argc, argv)) return 1;
  int ran = WinMain(JoinCommandLine(argc, argv));
  // A run that reached the message loops ends normally; a refused start-up reports failure.
  return ran ? 0 : 1;
}
