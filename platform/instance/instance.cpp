// The instance marker on flock(2) and the notification channel on a Unix stream socket, served
// through Qt socket notifiers on the creating thread's event loop.
#include "platform/instance/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace {

constexpr int LISTEN_BACKLOG = 8;

int markerFd = -1;
int listenFd = -1;
std::string socketPath;
QSocketNotifier* listenNotifier = nullptr;  // parent of the open connections' notifiers
InstanceRequestHandler requestHandler = nullptr;

bool SocketAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr->sun_path)) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Only a process of our own user may talk to us, and we only to ours.
bool PeerIsOurUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == getuid();
}

void CloseConnection(QSocketNotifier* notifier) {
  notifier->setEnabled(false);
  ::close(static_cast<int>(notifier->socket()));
  notifier->deleteLater();
}

// One connection carries one request byte and gets one reply byte.
void ServeConnection(QSocketNotifier* notifier) {
  int fd = static_cast<int>(notifier->socket());
  unsigned char request = 0;
  ssize_t n = ::recv(fd, &request, 1, 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // Stop listening before the handler runs: it may enter a nested event loop.
  notifier->setEnabled(false);
  if (n == 1 && requestHandler) {
    unsigned char reply = static_cast<unsigned char>(requestHandler(request));
    ::send(fd, &reply, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  CloseConnection(notifier);
}

void AcceptConnections() {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: nothing more waiting; anything else: try again on the next wake
    }
    if (!PeerIsOurUser(fd)) {
      ::close(fd);
      continue;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, listenNotifier);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier] { ServeConnection(notifier); });
  }
}

void OpenChannel(const std::string& path) {
  sockaddr_un addr;
  if (!SocketAddress(path, &addr)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  // We hold the marker, so a socket file left here belongs to an instance that has ended.
  ::unlink(path.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return;
  }
  ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
  if (::listen(fd, LISTEN_BACKLOG) != 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  listenFd = fd;
  socketPath = path;
  listenNotifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  QObject::connect(listenNotifier, &QSocketNotifier::activated, listenNotifier, AcceptConnections);
}

bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r == 1 && (p.revents & events);
  }
}

}  // namespace

int CreateInstanceMarker(const std::string& folder, const std::string& name,
                         InstanceRequestHandler handler) {
  if (markerFd >= 0) return INSTANCE_MARKER_EXISTS;  // this process already is the first
  std::string lockPath = folder + "/" + name + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return INSTANCE_MARKER_FAILED;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? INSTANCE_MARKER_EXISTS : INSTANCE_MARKER_FAILED;
  }
  markerFd = fd;
  requestHandler = handler;
  OpenChannel(folder + "/" + name + ".sock");
  return INSTANCE_MARKER_CREATED;
}

bool HoldsInstanceMarker() { return markerFd >= 0; }
bool InstanceChannelOpen() { return listenFd >= 0; }

void ReleaseInstanceMarker() {
  if (listenNotifier) {
    for (QSocketNotifier* child : listenNotifier->findChildren<QSocketNotifier*>()) {
      if (child->isEnabled()) ::close(static_cast<int>(child->socket()));
    }
    delete listenNotifier;  // and the connections' notifiers with it
    listenNotifier = nullptr;
  }
  if (listenFd >= 0) {
    ::close(listenFd);
    listenFd = -1;
    ::unlink(socketPath.c_str());
    socketPath.clear();
  }
  if (markerFd >= 0) {
    ::close(markerFd);  // drops the lock
    markerFd = -1;
  }
  requestHandler = nullptr;
}

int SendInstanceRequest(const std::string& folder, const std::string& name, int request,
                        int timeoutMs) {
  sockaddr_un addr;
  if (!SocketAddress(folder + "/" + name + ".sock", &addr)) return -1;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Bounds a connect that would wait for room in a full backlog.
  timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
  int reply = -1;
  unsigned char byte = static_cast<unsigned char>(request);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 && PeerIsOurUser(fd) &&
      ::send(fd, &byte, 1, MSG_NOSIGNAL) == 1 && WaitFor(fd, POLLIN, timeoutMs) &&
      ::recv(fd, &byte, 1, 0) == 1)
    reply = byte;
  ::close(fd);
  return reply;
}
