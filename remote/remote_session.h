#pragma once
// The two-player session under remote play: opening it as host or client through the connection
// dialogs, the local player, single-packet sends and receives, the connection hand-shake between
// the two copies of the game, and the end of the session.
#include <cstdint>
#include <string>
#include <vector>

// Delivery flags of a send.
constexpr uint32_t DPSEND_GUARANTEED = 0x1;
constexpr uint32_t DPSEND_ASYNC = 0x200;
constexpr uint32_t DPSEND_NOSENDCOMPLETE = 0x400;
constexpr uint32_t DPERR_PENDING = 0x8000000A;
constexpr uint32_t DPERR_NOSESSION = 0x80004005;
constexpr uint32_t DPERR_SENDFAILED = 0x8877003E;

constexpr int DP_SESSION_NAME_MAX = 31;
constexpr int DP_SEND_TIMEOUT_MS = 5000;
constexpr int DP_JOIN_TIMEOUT_MS = 5000;
constexpr int DP_ENUM_TIME_MS = 500;  // how long a session search listens for answers
// How long a caller of a hosted session may take from connecting to its SEND_CONNECT before it
// is dropped and the session is offered again.
constexpr int DP_HANDSHAKE_TIMEOUT_MS = 5000;

enum RemoteState : uint8_t {
  REMOTE_NONE = 0,
  REMOTE_CONNECTED_STATE = 1,
  REMOTE_CLIENT_WAITING = 4,  // "Sending": waiting for SEND_SETTINGS
  REMOTE_HOST_WAITING = 5,    // "Waiting": waiting for SEND_CONNECT
  REMOTE_DEMO = 6,
};

extern const uint8_t applicationGuid[16];

// One listed connection kind of the "Choose Connection Mechanism" dialog.
struct ConnectionRecord {
  const char* shortName;
  int kind;
};
constexpr int CONNECTION_RECORD_MAX = 8;
int EnumConnections(ConnectionRecord* out, int capacity);

// One session found by a search ("Select Session").
struct SessionEntry {
  std::string name;
  std::string address;
  uint16_t port;
  uint8_t instance[16];
};
// Searches `address` for open sessions of this game; false when the search could not be made.
bool EnumSessions(const std::string& address, std::vector<SessionEntry>* out);

// Opening a session without the dialogs. Each returns 1 when the session is open and the local
// player exists, else 0 with the failure shown as the dialogs would show it.
int DPOpenHost(const char* sessionName, const char* playerName, uint16_t port);
int DPOpenJoin(const SessionEntry& session, const char* playerName);

// The connection dialogs as the session opening sees them: the shell installs the Qt dialogs
// into the entries still empty, tests put their own answers in; an empty entry answers Cancel.
struct RemoteDialogs {
  // 129: the chosen connection's index, or -1 for Cancel.
  int (*chooseConnection)(const ConnectionRecord* records, int count) = nullptr;
  // 146: 1 Create, 2 Connect, -1 closed.
  int (*createOrConnect)() = nullptr;
  // 109: the game name (edited in place, at most 31 characters); 0 for Cancel.
  int (*enterGameName)(char* name) = nullptr;
  // 130: 1 when a session was chosen and joined with DPOpenJoin, 0 for Cancel or failure.
  int (*selectSession)(const char* playerName) = nullptr;
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern RemoteDialogs remoteDialogs;

int DPInit(const char* sessionName, const char* playerName);
void DPClose();
uint32_t DPSend(uint32_t flags, const void* data, int size);
uint32_t DPSendRaw(uint32_t flags, const void* data, int size);
// 1 when one application message was received into the buffer (its length in *length).
int DPReceive(void* buffer, int size, int* length);
int DPIsHost();
int DPSessionOpen();
// 1 while the other side is connected to the open session.
int DPPeerConnected();

int Remote_Connect();
void Remote_Disconnect(int showDialog);

// The Waiting For Connection dialog (shell), opened and polled by the connection loop.
void OpenWaitingDialog();
void CloseWaitingDialog();
int IsWaitingDialogOpen();
