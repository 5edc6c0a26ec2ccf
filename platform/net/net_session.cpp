// Sessions on ENet. The host keeps room for two peers so that it can turn a second caller or a
// caller of another session away at once; only the first accepted peer is ever heard.
#include "platform/net/net_session.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "platform/bytes/byte_order.h"

namespace {

constexpr int CHANNELS = 2;  // 0 guaranteed, 1 not guaranteed
constexpr int SERVICE_SLEEP_MS = 2;
// The peer counts as gone after this long without an acknowledgement of anything sent to it.
constexpr uint32_t PEER_TIMEOUT_MS = 10000;
// ENet doubles a reliable command's retransmission time-out after each loss and never lowers
// it. Where a try fails more often than every other time (30 % loss each way fails 51 % of
// tries) the expected wait grows without bound and a single unlucky command reaches the peer
// time-out. Capping the time-out keeps a lost command tried at a steady pace instead.
constexpr uint32_t RETRANSMIT_CAP_MS = 500;
// A ping of our own at this pace, whatever else is outstanding (ENet pings only an idle link),
// so that an acknowledgement-free stretch of PEER_TIMEOUT_MS needs every one of about a hundred
// independent tries to fail.
constexpr uint32_t KEEPALIVE_MS = 100;
constexpr int CLOSE_DRAIN_MS = 30, CLOSE_WAIT_MS = 300;  // goodbye: deliver, then part
constexpr size_t QUEUE_MAX = 4096;  // packets waiting before the oldest are dropped
// Discovery datagrams: "BZNP", kind, application GUID; the answer adds the instance GUID, the
// game port, the name length and the name.
constexpr uint8_t PROBE_MAGIC[4] = {'B', 'Z', 'N', 'P'};
constexpr uint8_t PROBE_ASK = 1, PROBE_ANSWER = 2;
constexpr int PROBE_SIZE = 4 + 1 + NET_GUID_BYTES;
constexpr int ANSWER_FIXED = PROBE_SIZE + NET_GUID_BYTES + 2 + 1;

std::once_flag enetOnce;
bool enetReady = false;

bool EnsureEnet() {
  std::call_once(enetOnce, [] {
    enetReady = enet_initialize() == 0;
    if (enetReady) std::atexit(enet_deinitialize);
  });
  return enetReady;
}

uint32_t InstanceTag(const uint8_t* instance) { return GetLe32(instance); }

void SetError(std::string* error, const char* text) {
  if (error) *error = text;
}

}  // namespace

struct NetSession {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;  // the one peer heard
  ENetSocket probe = ENET_SOCKET_NULL;
  bool isHost = false;
  uint8_t appGuid[NET_GUID_BYTES] = {};
  uint8_t instance[NET_GUID_BYTES] = {};
  char name[NET_SESSION_NAME_MAX + 1] = {};
  uint16_t port = 0;

  std::mutex mutex;  // guards host, peer and the queue
  std::deque<std::vector<uint8_t>> queue;
  bool peerLeft = false;   // to be reported once by NetReceive
  bool oversized = false;  // a packet beyond NET_MAX_PACKET was dropped
  std::atomic<bool> stop{false};
  std::thread service;
};

namespace {

// The link settings of a connected peer: time-outs, and a packet throttle that never falls,
// so that ENet itself never discards a non-guaranteed packet because of loss on the path.
void TunePeer(ENetPeer* peer) {
  enet_peer_timeout(peer, 0, PEER_TIMEOUT_MS, PEER_TIMEOUT_MS);
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

void AnswerProbes(NetSession* s) {
  if (s->probe == ENET_SOCKET_NULL) return;
  uint8_t in[64];
  for (int tries = 0; tries < 16; ++tries) {
    ENetAddress from;
    ENetBuffer buf;
    buf.data = in;
    buf.dataLength = sizeof in;
    int got = enet_socket_receive(s->probe, &from, &buf, 1);
    if (got <= 0) return;
    if (got != PROBE_SIZE || std::memcmp(in, PROBE_MAGIC, 4) != 0 || in[4] != PROBE_ASK ||
        std::memcmp(in + 5, s->appGuid, NET_GUID_BYTES) != 0)
      continue;
    if (s->peer) continue;  // a full session is not offered
    uint8_t out[ANSWER_FIXED + NET_SESSION_NAME_MAX];
    std::memcpy(out, PROBE_MAGIC, 4);
    out[4] = PROBE_ANSWER;
    std::memcpy(out + 5, s->appGuid, NET_GUID_BYTES);
    std::memcpy(out + PROBE_SIZE, s->instance, NET_GUID_BYTES);
    PutLe16(out + PROBE_SIZE + NET_GUID_BYTES, s->port);
    size_t len = strnlen(s->name, NET_SESSION_NAME_MAX);
    out[ANSWER_FIXED - 1] = uint8_t(len);
    std::memcpy(out + ANSWER_FIXED, s->name, len);
    ENetBuffer reply;
    reply.data = out;
    reply.dataLength = ANSWER_FIXED + len;
    enet_socket_send(s->probe, &from, &reply, 1);
  }
}

void HandleEvent(NetSession* s, ENetEvent& ev) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      if (s->isHost && s->peer == nullptr && ev.data == InstanceTag(s->instance)) {
        s->peer = ev.peer;
        TunePeer(ev.peer);
      } else if (ev.peer != s->peer) {
        enet_peer_disconnect_now(ev.peer, 0);  // a second caller, or another session's
      }
      break;
    case ENET_EVENT_TYPE_RECEIVE:
      if (ev.peer == s->peer) {
        if (ev.packet->dataLength > size_t(NET_MAX_PACKET)) {
          s->oversized = true;
        } else {
          if (s->queue.size() >= QUEUE_MAX) s->queue.pop_front();
          s->queue.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        }
      }
      enet_packet_destroy(ev.packet);
      break;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (ev.peer == s->peer) {
        s->peer = nullptr;
        s->peerLeft = true;
      }
      break;
    default: break;
  }
}

// Lowers the retransmission time-out of every unacknowledged command to the cap (or to twice
// the usual time-out on a slow path), and the peer's next time-out check with it.
void CapRetransmission(ENetPeer* peer) {
  ENetList& sent = peer->sentReliableCommands;
  if (enet_list_empty(&sent)) return;
  const enet_uint32 usual = peer->roundTripTime + 4 * peer->roundTripTimeVariance;
  const enet_uint32 cap = std::max<enet_uint32>(RETRANSMIT_CAP_MS, 2 * usual);
  for (ENetListIterator it = enet_list_begin(&sent); it != enet_list_end(&sent); it = enet_list_next(it)) {
    auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
    if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
  }
  const auto* front = static_cast<const ENetOutgoingCommand*>(enet_list_front(&sent));
  const enet_uint32 due = front->sentTime + front->roundTripTimeout;
  if (ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
}

void ServiceLoop(NetSession* s) {
  auto lastPing = std::chrono::steady_clock::now();
  while (!s->stop.load()) {
    {
      std::lock_guard<std::mutex> lock(s->mutex);
      if (s->peer) {
        auto now = std::chrono::steady_clock::now();
        if (now - lastPing >= std::chrono::milliseconds(KEEPALIVE_MS)) {
          enet_peer_ping(s->peer);
          lastPing = now;
        }
        CapRetransmission(s->peer);
      }
      ENetEvent ev;
      while (enet_host_service(s->host, &ev, 0) > 0) HandleEvent(s, ev);
      enet_host_flush(s->host);
      AnswerProbes(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(SERVICE_SLEEP_MS));
  }
}

void FreshInstance(uint8_t* instance) {
  std::random_device rd;
  for (int i = 0; i < NET_GUID_BYTES; i += 4) PutLe32(instance + i, rd());
}

ENetSocket OpenProbeSocket(uint16_t port) {
  ENetSocket sock = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
  if (sock == ENET_SOCKET_NULL) return sock;
  enet_socket_set_option(sock, ENET_SOCKOPT_NONBLOCK, 1);
  enet_socket_set_option(sock, ENET_SOCKOPT_BROADCAST, 1);
  ENetAddress addr{ENET_HOST_ANY, port};
  if (enet_socket_bind(sock, &addr) != 0) {
    enet_socket_destroy(sock);
    return ENET_SOCKET_NULL;
  }
  return sock;
}

void StartService(NetSession* s) { s->service = std::thread(ServiceLoop, s); }

}  // namespace

NetSession* NetCreateSession(const uint8_t appGuid[NET_GUID_BYTES], const char* name, uint16_t port,
                             std::string* error) {
  if (!EnsureEnet()) {
    SetError(error, "network layer unavailable");
    return nullptr;
  }
  if (port == 0) port = NET_DEFAULT_PORT;
  ENetAddress addr{ENET_HOST_ANY, port};
  ENetHost* host = enet_host_create(&addr, 2, CHANNELS, 0, 0);
  if (!host) {
    SetError(error, "the game port is in use");
    return nullptr;
  }
  auto* s = new NetSession;
  s->host = host;
  s->isHost = true;
  s->port = port;
  std::memcpy(s->appGuid, appGuid, NET_GUID_BYTES);
  std::strncpy(s->name, name ? name : "", NET_SESSION_NAME_MAX);
  FreshInstance(s->instance);
  // A second host on this machine would answer the first one's callers: one host per port.
  s->probe = OpenProbeSocket(uint16_t(port + 1));
  if (s->probe == ENET_SOCKET_NULL) {
    enet_host_destroy(host);
    delete s;
    SetError(error, "the discovery port is in use");
    return nullptr;
  }
  StartService(s);
  return s;
}

NetSession* NetJoinSession(const uint8_t appGuid[NET_GUID_BYTES], const char* address, uint16_t port,
                           const uint8_t instance[NET_GUID_BYTES], int timeoutMs, std::string* error) {
  if (!EnsureEnet()) {
    SetError(error, "network layer unavailable");
    return nullptr;
  }
  if (port == 0) port = NET_DEFAULT_PORT;
  ENetAddress addr{};
  if (!address || enet_address_set_host(&addr, address) != 0) {
    SetError(error, "unknown address");
    return nullptr;
  }
  addr.port = port;
  ENetHost* host = enet_host_create(nullptr, 1, CHANNELS, 0, 0);
  if (!host) {
    SetError(error, "no local socket");
    return nullptr;
  }
  ENetPeer* peer = enet_host_connect(host, &addr, CHANNELS, InstanceTag(instance));
  ENetEvent ev;
  bool connected = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (peer && !connected && std::chrono::steady_clock::now() < deadline) {
    int r = enet_host_service(host, &ev, 10);
    if (r < 0) break;
    if (r > 0 && ev.type == ENET_EVENT_TYPE_CONNECT && ev.peer == peer) connected = true;
    if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
    if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
  if (!connected) {
    if (peer) enet_peer_reset(peer);
    enet_host_destroy(host);
    SetError(error, "the host did not answer");
    return nullptr;
  }
  // The host turns a wrong instance away right after the hand-shake: give it a moment to.
  auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (std::chrono::steady_clock::now() < settle) {
    int r = enet_host_service(host, &ev, 5);
    if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT) {
      enet_host_destroy(host);
      SetError(error, "the session refused the connection");
      return nullptr;
    }
    if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
  }
  TunePeer(peer);
  auto* s = new NetSession;
  s->host = host;
  s->peer = peer;
  s->port = port;
  std::memcpy(s->appGuid, appGuid, NET_GUID_BYTES);
  std::memcpy(s->instance, instance, NET_GUID_BYTES);
  StartService(s);
  return s;
}

int NetEnumSessions(const uint8_t appGuid[NET_GUID_BYTES], const char* address, uint16_t port,
                    int timeoutMs, std::vector<NetSessionInfo>* out) {
  if (!EnsureEnet() || !out) return -1;
  if (port == 0) port = NET_DEFAULT_PORT;
  ENetAddress to{};
  if (!address || enet_address_set_host(&to, address) != 0) return -1;
  to.port = uint16_t(port + 1);
  ENetSocket sock = OpenProbeSocket(0);
  if (sock == ENET_SOCKET_NULL) return -1;
  uint8_t ask[PROBE_SIZE];
  std::memcpy(ask, PROBE_MAGIC, 4);
  ask[4] = PROBE_ASK;
  std::memcpy(ask + 5, appGuid, NET_GUID_BYTES);
  ENetBuffer buf;
  buf.data = ask;
  buf.dataLength = sizeof ask;
  if (enet_socket_send(sock, &to, &buf, 1) < 0) {
    enet_socket_destroy(sock);
    return -1;
  }
  int found = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    uint8_t in[ANSWER_FIXED + NET_SESSION_NAME_MAX + 8];
    ENetAddress from;
    ENetBuffer rb;
    rb.data = in;
    rb.dataLength = sizeof in;
    int got = enet_socket_receive(sock, &from, &rb, 1);
    if (got <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (got < ANSWER_FIXED || std::memcmp(in, PROBE_MAGIC, 4) != 0 || in[4] != PROBE_ANSWER ||
        std::memcmp(in + 5, appGuid, NET_GUID_BYTES) != 0)
      continue;
    int nameLen = in[ANSWER_FIXED - 1];
    if (nameLen > NET_SESSION_NAME_MAX || got != ANSWER_FIXED + nameLen) continue;
    NetSessionInfo info{};
    std::memcpy(info.name, in + ANSWER_FIXED, size_t(nameLen));
    std::memcpy(info.instance, in + PROBE_SIZE, NET_GUID_BYTES);
    info.port = GetLe16(in + PROBE_SIZE + NET_GUID_BYTES);
    if (enet_address_get_host_ip(&from, info.address, sizeof info.address) != 0) continue;
    bool seen = false;
    for (const NetSessionInfo& s : *out)
      seen = seen || std::memcmp(s.instance, info.instance, NET_GUID_BYTES) == 0;
    if (seen) continue;
    out->push_back(info);
    ++found;
  }
  enet_socket_destroy(sock);
  return found;
}

int NetSend(NetSession* s, const void* data, int size, int flags) {
  if (!s) return NET_ERR_NO_SESSION;
  if (size <= 0 || size > NET_MAX_PACKET || !data) return NET_ERR_SIZE;
  std::lock_guard<std::mutex> lock(s->mutex);
  if (!s->peer) return NET_ERR_NO_PEER;
  const bool guaranteed = (flags & NET_SEND_GUARANTEED) != 0;
  ENetPacket* packet = enet_packet_create(data, size_t(size), guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return NET_ERR_SEND;
  if (enet_peer_send(s->peer, guaranteed ? 0 : 1, packet) != 0) {
    enet_packet_destroy(packet);
    return NET_ERR_SEND;
  }
  return NET_OK;
}

int NetReceive(NetSession* s, void* buffer, int size, int* length) {
  if (length) *length = 0;
  if (!s) return NET_RECEIVE_NONE;
  std::lock_guard<std::mutex> lock(s->mutex);
  if (!s->queue.empty()) {
    std::vector<uint8_t> front = std::move(s->queue.front());
    s->queue.pop_front();
    if (int(front.size()) > size || !buffer) return NET_RECEIVE_TOO_LARGE;
    std::memcpy(buffer, front.data(), front.size());
    if (length) *length = int(front.size());
    return NET_RECEIVE_MESSAGE;
  }
  if (s->oversized) {
    s->oversized = false;
    return NET_RECEIVE_TOO_LARGE;
  }
  if (s->peerLeft) {
    s->peerLeft = false;
    return NET_RECEIVE_PEER_LEFT;
  }
  return NET_RECEIVE_NONE;
}

int NetPeerConnected(NetSession* s) {
  if (!s) return 0;
  std::lock_guard<std::mutex> lock(s->mutex);
  return s->peer ? 1 : 0;
}

int NetIsHost(NetSession* s) { return s && s->isHost ? 1 : 0; }

void NetCloseSession(NetSession* s) {
  if (!s) return;
  s->stop = true;
  if (s->service.joinable()) s->service.join();
  if (s->peer) {
    // Deliver what is queued (the goodbye messages), then part cleanly, within a short time.
    ENetEvent ev;
    bool gone = false;
    auto drain = std::chrono::steady_clock::now() + std::chrono::milliseconds(CLOSE_DRAIN_MS);
    while (!gone && std::chrono::steady_clock::now() < drain) {
      int r = enet_host_service(s->host, &ev, 1);
      if (r < 0) break;
      if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == s->peer) gone = true;
    }
    if (!gone) enet_peer_disconnect_later(s->peer, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(CLOSE_WAIT_MS);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
      int r = enet_host_service(s->host, &ev, 10);
      if (r < 0) break;
      if (r > 0 && ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
      if (r > 0 && ev.type == ENET_EVENT_TYPE_DISCONNECT && ev.peer == s->peer) gone = true;
    }
    if (!gone) enet_peer_reset(s->peer);
  }
  if (s->probe != ENET_SOCKET_NULL) enet_socket_destroy(s->probe);
  enet_host_destroy(s->host);
  delete s;
}
