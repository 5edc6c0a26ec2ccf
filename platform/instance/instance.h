#pragma once
// The single-instance marker and the running instance's notification channel: our layer in
// place of a named system object. The marker is a lock file held by the first instance (the
// kernel drops the lock when the process ends, however it ends); beside it, a local socket on
// which the running instance answers one-byte requests from later starts of the same user.
#include <string>

enum : int {
  INSTANCE_MARKER_FAILED = -1,  // the marker could not be made
  INSTANCE_MARKER_CREATED = 0,  // this process is the first instance and now holds it
  INSTANCE_MARKER_EXISTS = 1,   // another instance holds it
};

// Serves one request byte of a later start and returns the reply byte (0..255). It runs on the
// thread that created the marker, from that thread's event loop.
using InstanceRequestHandler = int (*)(int request);

// Takes the marker "<folder>/<name>.lock". When this process becomes the holder it also listens
// on "<folder>/<name>.sock" with `handler`; a listener that cannot be opened leaves the marker
// held (see InstanceChannelOpen). The caller's thread must run a Qt event loop to serve.
int CreateInstanceMarker(const std::string& folder, const std::string& name,
                         InstanceRequestHandler handler);
// Whether this process holds the marker, and whether its channel listens.
bool HoldsInstanceMarker();
bool InstanceChannelOpen();
// Closes the channel and drops the marker; nothing when this process holds none.
void ReleaseInstanceMarker();

// Sends `request` to the instance listening in `folder` and waits at most `timeoutMs` for its
// reply. The reply byte, or -1 when nobody listens, the listener belongs to another user or no
// reply came in time.
int SendInstanceRequest(const std::string& folder, const std::string& name, int request,
                        int timeoutMs);
