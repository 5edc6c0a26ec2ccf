#pragma once
// Remote play's calls into the window thread's side: the Waiting For Connection dialog that
// the connection loop opens, polls and closes. The shell fills the table at start-up; until
// then each entry does nothing, so remote play's tests run without a window.
struct RemoteLinks {
  void (*openWaitingDialog)() = [] {};
  void (*closeWaitingDialog)() = [] {};
  // Serves the window thread's pending events while the dialog is open.
  void (*pumpMessagesWithDialog)() = [] {};
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern RemoteLinks remoteLinks;
