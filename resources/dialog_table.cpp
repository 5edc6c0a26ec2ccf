// The dialog templates. Add entries to the block of the subsystem that opens them, keeping
// each block sorted by id. Texts stand exactly as the system shows them.
#include "resources/dialog_table.h"

namespace {

const DialogTemplate kDialogs[] = {
    // --- shell: start-up, exit and generic confirmations
    {159, "Exit Baizeworks?", "Exit Baizeworks?", {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {214, "Baizeworks Parlor Initialization Error",
     "A problem was encountered while trying to initialize your video hardware.  Aborting "
     "Baizeworks.",
     {{1, "OK"}, {0, nullptr}}},
    {312, "Missing opponents file", "Unable to load profile.dll.  Reinstall Baizeworks Parlor",
     {{1, "OK"}, {0, nullptr}}},
    {325, "Baizeworks Parlor",
     "Baizeworks Parlor was not shut down correctly.  Would you like to reload the start of the "
     "last game being played?",
     {{1, "&Restore"}, {2, "Cancel"}, {0, nullptr}}},
    {326, "Baizeworks Parlor Initialization Error",
     "Not enough memory is available.  Try closing all other applications that are running.  "
     "Aborting Baizeworks Parlor.",
     {{1, "OK"}, {0, nullptr}}},
    {368, "Baizeworks Parlor Initialization Error",
     "Baizeworks Parlor requires DirectX 7 to run.  Please install DirectX 7 and try again.  "
     "Aborting Baizeworks Parlor.",
     {{1, "OK"}, {0, nullptr}}},
    {369, "Sound Error",
     "Sound Driver Allocated by Another Application\n\nBaizeworks Parlor is running without "
     "sound. To get sound exit Baizeworks Parlor, exit other application, re-start Baizeworks "
     "Parlor.",
     {{1, "OK"}, {0, nullptr}}},
    {392, "Baizeworks Parlor Initialization Error",
     "A problem was encountered while trying to initialize your input hardware.  Aborting "
     "Baizeworks Parlor.",
     {{1, "OK"}, {0, nullptr}}},

    // --- rules: rule-choice and call-shot dialogs

    // --- display and status panel

    // --- players, statistics, tournaments

    // --- remote play

    // --- sound, music, movies
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& d : kDialogs)
    if (d.id == id) return &d;
  return nullptr;
}
