// Remote play's links: the Waiting For Connection dialog and the window thread's pump while it
// is open; the Qt connection dialogs into every entry a test did not put its own answer in.
#include "shell/remote_links.h"

#include "remote/remote_links.h"
#include "shell/window_thread.h"

void InstallRemoteLinks() {
  remoteLinks.openWaitingDialog = OpenWaitingDialog;
  remoteLinks.closeWaitingDialog = CloseWaitingDialog;
  remoteLinks.pumpMessagesWithDialog = [] { PumpMessagesWithDialog(); };
  RemoteDialogs& d = remoteDialogs;
  if (!d.chooseConnection) d.chooseConnection = qtRemoteDialogs.chooseConnection;
  if (!d.createOrConnect) d.createOrConnect = qtRemoteDialogs.createOrConnect;
  if (!d.enterGameName) d.enterGameName = qtRemoteDialogs.enterGameName;
  if (!d.selectSession) d.selectSession = qtRemoteDialogs.selectSession;
}
