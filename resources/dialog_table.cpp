// The dialog templates. Add entries to the block of the subsystem that opens them, keeping
// each block sorted by id. Texts stand exactly as the system shows them.
#include "resources/dialog_table.h"

namespace {

// Ids ascend within a block but not across the table: 394 is followed by 3. A lookup therefore
// cannot use binary search. There are four button slots and the list needs its 0 entry, so a
// dialog has at most three buttons; 213 uses them all. Button ids are answers, not positions: 366
// and 381 list 1038 before 1037, and the meaning of 1037 changes from "Re-Rack" in 216 to "Play
// From D" in 327. Code that acts on an answer must therefore know which dialog was shown. Adjacent
// literals are joined, so the space at a line's end belongs to the text.
const DialogTemplate kDialogs[] = {
    // --- shell: start-up, exit and generic confirmations
    {148, "Game Setup Acknowledge", "Are you sure you want to cancel the current match and start a new one ?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {149, "Miscall", "Miscall Last Shot ?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {150, "Change Turn", "Change Player Turn ?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {151, "Resign", "Resign Game?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {152, "Draw", "Draw Game?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {159, "Exit Baizeworks?", "Exit Baizeworks?", {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {165, "File Type Error",
     "Only saved games of type Net/Modem or Another Player may be loaded during Net/Modem play.",
     {{1, "OK"}, {0, nullptr}}},
    {176, "File Error", "File Load Operation Failed", {{1, "OK"}, {0, nullptr}}},
    {214, "Baizeworks Parlor Initialization Error",
     "A problem was encountered while trying to initialize your video hardware.  Aborting "
     "Baizeworks.",
     {{1, "OK"}, {0, nullptr}}},
    {310, "Quit Match", "Quit Match?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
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
    {363, "Help File Failure", "Make sure the Baizeworks Parlor CDROM is in the CDROM drive.",
     {{1, "&Retry"}, {2, "Cancel"}, {0, nullptr}}},
    {367, "Spot Lowest Ball", "Spot Lowest Ball?",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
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
    {394, "Tracking Warning", "The two machines no longer agree on the position of the balls.",
     {{1, "OK"}, {0, nullptr}}},

    // --- rules: rule-choice and call-shot dialogs
    {3, "Illegal Break", "Illegal break.",
     {{1037, "Re-Rack"}, {1038, "Opponent Re-Break"}, {0, nullptr}}},
    {153, "Eight Ball Made On Break", "The eight ball was made on the break.",
     {{1037, "Re-Rack"}, {1038, "Play Current"}, {0, nullptr}}},
    {213, "Illegal Break Options", "Illegal break.",
     {{1, "Play Current"}, {1037, "Re-Rack"}, {1038, "Re-Break"}, {0, nullptr}}},
    {216, "Illegal Break", "Illegal break.",
     {{1037, "Re-Rack"}, {1038, "Play Current"}, {0, nullptr}}},
    {327, "Foul", "Foul.",
     {{1037, "Play From D"}, {1038, "Play In Place"}, {0, nullptr}}},
    {364, "Illegal Break", "Illegal break.",
     {{1037, "Re-Rack"}, {1038, "Play Current"}, {0, nullptr}}},
    {366, "Foul", "Foul.",
     {{1038, "Play Current"}, {1037, "Opponent Shoot"}, {0, nullptr}}},
    {381, "Foul", "Foul.",
     {{1038, "Play In Place"}, {1037, "Play From Kitchen"}, {0, nullptr}}},
    {398, "Bowlliards Change Turn", "Unable to change turn in the 10th frame or later.",
     {{1, "OK"}, {0, nullptr}}},

    // --- display and status panel
    {156, "Acknowledge", "The font selected is too large.\nChoose another font or Cancel the font dialog.",
     {{1, "OK"}, {2, "Cancel"}, {0, nullptr}}},
    {157, "Font Too Large", "The current font is too large for the new video mode.",
     {{1037, "New Font"}, {1038, "Cancel"}, {0, nullptr}}},
    {396, "System Warning",
     "Not enough video memory for a desktop window with 3D hardware acceleration.  Software "
     "rendering is used.",
     {{1, "OK"}, {0, nullptr}}},
    {397, "System Warning",
     "Not enough video memory for the requested resolution.  640x480 is used.",
     {{1, "OK"}, {0, nullptr}}},

    // --- scene
    {313, "Missing File", "Unable to load the following file.  Reinstall Baizeworks Parlor",
     {{1, "OK"}, {0, nullptr}}},
    {370, "Scene Resolution Error", "Your video card does not have enough texture memory for this scene file.",
     {{1, "OK"}, {0, nullptr}}},

    // --- players, statistics, tournaments

    // --- remote play
    {155, "Remote Play", "Remote Player Has Disconnected", {{1, "OK"}, {0, nullptr}}},

    // --- sound, music, movies
    {161, "Movie Player File Failure", "Make sure the Baizeworks Parlor CDROM is in the CDROM drive.",
     {{1, "&Retry"}, {2, "Cancel"}, {0, nullptr}}},
};

}  // namespace

// Walks the table from the top and returns the first match, so a second entry with the same id
// would be unreachable; a new id has to be unique across all blocks, not just its own. For 398,
// the id BowlliardsChangeTurn shows, the search passes the whole shell block and ends at the last
// rules entry. The result points into constant static storage: it stays valid for the whole run,
// and the caller must neither free nor modify it.
const DialogTemplate* FindDialogTemplate(int id) {
  // The loop variable has to stay a reference. The function returns its address, which is then the
  // address of the table entry itself; with a copy the pointer would refer to a local that is gone
  // after the return.
  for (const DialogTemplate& d : kDialogs)
    if (d.id == id) return &d;
  // An id without an entry, such as 154, ends here. The caller has to test for null before it
  // reads the caption, text or buttons.
  return nullptr;
}
