#pragma once
// Fills remote play's table of calls into the shell (remote/remote_links.h) and the connection
// dialogs that tests have not replaced (remote/remote_session.h).
#include "remote/remote_session.h"

// The Qt connection dialogs.
extern const RemoteDialogs qtRemoteDialogs;

void InstallRemoteLinks();
