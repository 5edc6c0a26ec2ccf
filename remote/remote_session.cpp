// The session on the network layer, the connection hand-shake and the end of remote play.
#include "remote/remote_session.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "display/status.h"
#include "game/game_loop.h"
#include "platform/net/net_session.h"
#include "platform/window/window.h"
#include "players/player_database.h"
#include "players/statistics.h"
#include "remote/chat.h"
#include "remote/remote_links.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "remote/remote_sync.h"
#include "rules/match_state.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

RemoteDialogs remoteDialogs;
RemoteLinks remoteLinks;
const uint8_t applicationGuid[16] = {0x87, 0x01, 0x1D, 0xFE, 0xAA, 0xDB, 0x72, 0x4A,
                                     0xA2, 0x7F, 0x78, 0x75, 0xAD, 0x58, 0xF5, 0x5D};

namespace {

constexpr int STRING_CANT_CONNECT = 97;
constexpr int STRING_CANT_CREATE_PLAYER = 98;
constexpr int CONNECTION_UDP = 1;
constexpr int WAIT_LOOP_SLEEP_MS = 5;
constexpr uint32_t FIRST_PLAYER_ID = 1;
constexpr uint8_t SYNTHETIC_DISCONNECT[REMOTE_HEADER_SIZE] = {0, 0, SEND_DISCONNECT};

// The session is used by the window thread (connecting, the exit path) and the game thread
// (play); the lock keeps one thread from closing it while the other sends or receives.
std::mutex sessionMutex;
NetSession* session = nullptr;
bool sessionStarted = false;  // DPInit has begun: a second one is refused until DPClose
uint16_t hostedPort = 0;      // the port of the session this side hosts

void CreateLocalPlayer(const char* playerName) {
  remoteSession.dcoID = FIRST_PLAYER_ID + (remoteSession.dpHostF ? 0 : 1);
  DebugLog(1, "DirectPlay Create Player, dcoID = %d", int(remoteSession.dcoID));
  (void)playerName;  // the peer learns the name from SEND_NAME
  remoteSession.dpSendTimeoutF = 0;  // the transport has no per-send time-out
}

// A caller that holds the hosted session's only seat without completing the hand-shake: the
// session is closed under it and opened again by the same name and port, so that searches find
// it once more. False when it could not be opened again (the failure is shown).
bool OfferSessionAgain(const char* playerName) {
  char name[DP_SESSION_NAME_MAX + 1];
  std::memcpy(name, remoteSession.sessionNameText, sizeof name);
  const uint16_t port = hostedPort;
  DebugLog(1, "Remote host: the caller did not connect within %d ms; offering the session again",
           remoteSession.remoteHandshakeTimeoutMs);
  DPClose();
  return DPOpenHost(name, playerName, port) == 1;
}

// The connection loop's wait: pumps the window thread, polls Cancel and the receive pass, until
// `wanted` is the message that ended a pass. False when Cancel ended the wait, the session
// closed, or (on the client) the host left. On the host a caller gets a few seconds from
// connecting to its SEND_CONNECT.
bool WaitForMessage(int wanted, const char* playerName) {
  using Clock = std::chrono::steady_clock;
  remoteLinks.openWaitingDialog();
  remoteSession.connectAbortF = 0;
  bool callerSeen = false;
  Clock::time_point callerSince;
  for (;;) {
    remoteLinks.pumpMessagesWithDialog();
    if (remoteSession.connectAbortF) return false;
    int redraw = 0;
    Remote_Receive_Messages(&redraw);
    if (gameState.lastRemoteMessage == wanted) return true;
    if (!DPSessionOpen()) return false;
    const bool peer = DPPeerConnected() != 0;
    if (!remoteSession.dpHostF && !peer) return false;
    if (remoteSession.dpHostF && !peer) callerSeen = false;
    if (remoteSession.dpHostF && peer) {
      if (!callerSeen) {
        callerSeen = true;
        callerSince = Clock::now();
      } else if (Clock::now() - callerSince >= std::chrono::milliseconds(remoteSession.remoteHandshakeTimeoutMs)) {
        if (!OfferSessionAgain(playerName)) return false;
        callerSeen = false;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(WAIT_LOOP_SLEEP_MS));
  }
}

}  // namespace

int EnumConnections(ConnectionRecord* out, int capacity) {
  if (!out || capacity < 1) return 0;
  out[0] = ConnectionRecord{"Internet UDP/IP Connection", CONNECTION_UDP};
  return 1;
}

bool EnumSessions(const std::string& address, std::vector<SessionEntry>* out) {
  if (!out) return false;
  out->clear();
  std::vector<NetSessionInfo> found;
  if (NetEnumSessions(applicationGuid, address.c_str(), remoteSession.remoteGamePort, DP_ENUM_TIME_MS, &found) < 0)
    return false;
  for (const NetSessionInfo& f : found) {
    SessionEntry e{f.name, f.address, f.port, {}};
    std::memcpy(e.instance, f.instance, sizeof e.instance);
    out->push_back(e);
  }
  return true;
}

int DPSessionOpen() {
  std::lock_guard<std::mutex> lock(sessionMutex);
  return session != nullptr;
}

int DPPeerConnected() {
  std::lock_guard<std::mutex> lock(sessionMutex);
  return session && NetPeerConnected(session) ? 1 : 0;
}

int DPOpenHost(const char* sessionName, const char* playerName, uint16_t port) {
  if (DPSessionOpen()) return 0;
  remoteSession.dpHostF = 1;
  std::strncpy(remoteSession.sessionNameText, sessionName ? sessionName : "", DP_SESSION_NAME_MAX);
  remoteSession.sessionNameText[DP_SESSION_NAME_MAX] = 0;
  std::string error;
  NetSession* opened = NetCreateSession(applicationGuid, remoteSession.sessionNameText, port, &error);
  {
    std::lock_guard<std::mutex> lock(sessionMutex);
    session = opened;
  }
  if (!opened) {
    ShowError(STRING_CANT_CONNECT);
    DebugLog(1, "DirectPlay Host Open Failed= %x (%s)", DPERR_NOSESSION, error.c_str());
    return 0;
  }
  sessionStarted = true;
  hostedPort = port;
  CreateLocalPlayer(playerName);
  return 1;
}

int DPOpenJoin(const SessionEntry& entry, const char* playerName) {
  if (DPSessionOpen()) return 0;
  remoteSession.dpHostF = 0;
  std::string error;
  NetSession* opened = NetJoinSession(applicationGuid, entry.address.c_str(), entry.port, entry.instance,
                                     DP_JOIN_TIMEOUT_MS, &error);
  {
    std::lock_guard<std::mutex> lock(sessionMutex);
    session = opened;
  }
  if (!opened) {
    ShowError(STRING_CANT_CONNECT);
    DebugLog(1, "DirectPlay Client Open Failed= %x (%s)", DPERR_NOSESSION, error.c_str());
    return 0;
  }
  DebugLog(1, "DirectPlay Client Open OK");
  sessionStarted = true;
  CreateLocalPlayer(playerName);
  return 1;
}

int DPInit(const char* sessionName, const char* playerName) {
  if (DPSessionOpen() || sessionStarted) return 0;
  sessionStarted = true;
  ConnectionRecord records[CONNECTION_RECORD_MAX];
  int count = EnumConnections(records, CONNECTION_RECORD_MAX);
  // A dialog that is not installed answers Cancel.
  int chosen = remoteDialogs.chooseConnection ? remoteDialogs.chooseConnection(records, count) : -1;
  if (chosen < 0 || chosen >= count) {
    DPClose();
    return 0;
  }
  switch (remoteDialogs.createOrConnect ? remoteDialogs.createOrConnect() : -1) {
    case 1: {
      char name[DP_SESSION_NAME_MAX + 1] = {};
      std::strncpy(name, sessionName ? sessionName : "", DP_SESSION_NAME_MAX);
      if (!remoteDialogs.enterGameName || !remoteDialogs.enterGameName(name)) {
        DPClose();
        return 0;
      }
      sessionStarted = false;
      if (!DPOpenHost(name, playerName, remoteSession.remoteGamePort)) {
        DPClose();
        return 0;
      }
      return 1;
    }
    case 2:
      sessionStarted = false;
      if (!remoteDialogs.selectSession || !remoteDialogs.selectSession(playerName)) {
        DPClose();
        return 0;
      }
      return DPSessionOpen();
    default: DPClose(); return 0;
  }
}

void DPClose() {
  NetSession* closing;
  {
    std::lock_guard<std::mutex> lock(sessionMutex);
    closing = session;
    session = nullptr;
  }
  NetCloseSession(closing);
  remoteSession.dcoID = 0;
  sessionStarted = false;
}

uint32_t DPSend(uint32_t flags, const void* data, int size) {
  std::lock_guard<std::mutex> lock(sessionMutex);
  if (!session) return 0;
  if (flags & (DPSEND_GUARANTEED | DPSEND_ASYNC)) flags |= DPSEND_ASYNC | DPSEND_NOSENDCOMPLETE;
  int r = NetSend(session, data, size, (flags & DPSEND_GUARANTEED) ? NET_SEND_GUARANTEED : 0);
  if (r != NET_OK) {
    DebugLog(1, "DirectPlay Send Failed, result = %x", DPERR_SENDFAILED);
    return DPERR_SENDFAILED;
  }
  return 0;
}

uint32_t DPSendRaw(uint32_t flags, const void* data, int size) {
  std::lock_guard<std::mutex> lock(sessionMutex);
  if (!session) return 0;
  int r = NetSend(session, data, size, (flags & DPSEND_GUARANTEED) ? NET_SEND_GUARANTEED : 0);
  if (r != NET_OK) {
    DebugLog(1, "DirectPlay Send Failed, result = %x", DPERR_SENDFAILED);
    return DPERR_SENDFAILED;
  }
  return 0;
}

int DPReceive(void* buffer, int size, int* length) {
  if (length) *length = 0;
  std::lock_guard<std::mutex> lock(sessionMutex);
  if (!session || !buffer) return 0;
  for (;;) {
    int got = 0;
    switch (NetReceive(session, buffer, size, &got)) {
      case NET_RECEIVE_MESSAGE:
        if (length) *length = got;
        return 1;
      case NET_RECEIVE_PEER_LEFT:
        // A peer that vanished without saying goodbye ends the session as if it had.
        if (size < REMOTE_HEADER_SIZE) return 0;
        DebugLog(1, "DPReceive: the remote player left the session");
        std::memcpy(buffer, SYNTHETIC_DISCONNECT, REMOTE_HEADER_SIZE);
        if (length) *length = REMOTE_HEADER_SIZE;
        return 1;
      case NET_RECEIVE_TOO_LARGE:
        DebugLog(1, "DPReceive: dropped a packet larger than the receive buffer");
        continue;
      default: return 0;
    }
  }
}

int DPIsHost() { return remoteSession.dpHostF; }

int Remote_Connect() {
  if (!DPInit("Shark", playersState.primaryPlayerName)) {
    DebugLog(1, "DPInit Failed");
    return 1;
  }
  Remote_Alloc_Buffers();
  const int16_t keptMode = rulesState.playMode;
  rulesState.playMode = PLAY_REMOTE;
  remoteSession.previousRemoteType = 0xFF;
  if (remoteSession.dpHostF) {
    matchState.currentPlayer = 0;
    StatusShowScores();
    gameState.remoteState = REMOTE_HOST_WAITING;
    if (!WaitForMessage(SEND_CONNECT, playersState.primaryPlayerName)) {
      remoteLinks.closeWaitingDialog();
      Remote_Disconnect(0);
      rulesState.playMode = keptMode;
      return 1;
    }
    remoteLinks.closeWaitingDialog();
    BringMainWindowToFront();
    DebugLog(1, "Remote Host SEND_SETTINGS");
    Remote_Send_Settings();
    CountTurn(matchState.currentPlayer, simState.gameType);
  } else {
    Remote_Send_Type(SEND_CONNECT);
    gameState.remoteState = REMOTE_CLIENT_WAITING;
    DebugLog(1, "Remote Client SEND_CONNECT");
    if (!WaitForMessage(SEND_SETTINGS, playersState.primaryPlayerName)) {
      remoteLinks.closeWaitingDialog();
      Remote_Disconnect(0);
      rulesState.playMode = keptMode;
      return 1;
    }
    remoteLinks.closeWaitingDialog();
    StatusInvalidate();
    DebugLog(1, "Remote Client Received SEND_SETTINGS");
  }
  // The player info goes out before the state says connected: from then on the game thread may
  // receive, and answers with the same send buffer.
  Remote_Send_Player_Info(playersState.seats[0].record);
  gameState.remoteState = REMOTE_CONNECTED_STATE;
  ShowChat();
  rulesState.playMode = keptMode;
  return 0;
}

void Remote_Disconnect(int showDialog) {
  if (gameState.remoteState != REMOTE_NONE) {
    const bool wasConnected = gameState.remoteState == REMOTE_CONNECTED_STATE;
    if (wasConnected) {
      gameState.remoteState = REMOTE_NONE;
      if (showDialog) ShowAckDialog(155);
    }
    DPClose();
    gameState.remoteState = REMOTE_NONE;
    Remote_Free_Buffers();
    // The panel no longer names the peer once the game has left remote play (a new game in
    // another mode); a peer's leaving names the sides when its practice game is set up.
    if (wasConnected && rulesState.playMode != PLAY_REMOTE) {
      StatusSetPlayerNames();
      StatusInvalidate();
    }
  }
  HideChat();
}
