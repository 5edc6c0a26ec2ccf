#pragma once
// A two-player network session on ENet: one side hosts, the other joins by address; hosts are
// found with a UDP probe; packets go guaranteed (reliable, ordered) or not guaranteed. A service
// thread owns the ENet host, so sends and receives never block and any one thread may use them.
#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t NET_DEFAULT_PORT = 28470;     // the game's UDP port; discovery uses port + 1
constexpr int NET_MAX_PACKET = 20720;           // the largest packet passed through
constexpr int NET_SESSION_NAME_MAX = 31;
constexpr int NET_GUID_BYTES = 16;

struct NetSessionInfo {
  char name[NET_SESSION_NAME_MAX + 1];
  uint8_t instance[NET_GUID_BYTES];
  char address[64];  // dotted address the answer came from
  uint16_t port;     // the session's game port
};

enum NetSendFlags : int { NET_SEND_GUARANTEED = 1 };

enum NetReceiveResult : int {
  NET_RECEIVE_NONE = 0,       // nothing waiting
  NET_RECEIVE_MESSAGE = 1,    // one packet copied into the buffer
  NET_RECEIVE_PEER_LEFT = 2,  // the connected peer disconnected or timed out (reported once)
  NET_RECEIVE_TOO_LARGE = 3,  // a packet larger than the buffer was waiting; it was dropped
};

enum NetResult : int { NET_OK = 0, NET_ERR_NO_SESSION = 1, NET_ERR_NO_PEER = 2, NET_ERR_SIZE = 3, NET_ERR_SEND = 4 };

struct NetSession;

// Hosts a session named `name` for application `appGuid` on `port` (0: NET_DEFAULT_PORT) and
// answers discovery probes on port + 1. Null on failure, with the reason in `error`.
NetSession* NetCreateSession(const uint8_t appGuid[NET_GUID_BYTES], const char* name, uint16_t port,
                             std::string* error);
// Joins the session `instance` at `address`:`port`, waiting up to `timeoutMs` for the host.
NetSession* NetJoinSession(const uint8_t appGuid[NET_GUID_BYTES], const char* address, uint16_t port,
                           const uint8_t instance[NET_GUID_BYTES], int timeoutMs, std::string* error);
// Probes `address` (a host, or a broadcast address) on the discovery port of `port` and
// collects the answers of sessions of `appGuid` for `timeoutMs`. Returns the count, -1 when
// the probe could not be sent.
int NetEnumSessions(const uint8_t appGuid[NET_GUID_BYTES], const char* address, uint16_t port,
                    int timeoutMs, std::vector<NetSessionInfo>* out);

// Sends one packet to the peer. Returns NET_OK or a NetResult error.
int NetSend(NetSession* session, const void* data, int size, int flags);
// Takes the oldest waiting packet without blocking (see NetReceiveResult).
int NetReceive(NetSession* session, void* buffer, int size, int* length);
// 1 while a peer is connected.
int NetPeerConnected(NetSession* session);
int NetIsHost(NetSession* session);
// Flushes what is queued, says goodbye to the peer and frees everything. Null is allowed.
void NetCloseSession(NetSession* session);
