#pragma once

#include <cstdint>

#include "platform/net/net_session.h"
#include "remote/remote_messages.h"
#include "remote/remote_session.h"
#include "remote/remote_sync.h"
#include "remote/chat.h"
#include "remote/remote_services.h"

// The remote session: its buffers, kept packets, chat panel and ring, timers. Written and read by
// the game thread only (network events arrive on its queue).
struct RemoteSessionState {
  uint8_t remoteActiveF = 0;
  int remoteBufferSize = 0;
  uint8_t* remoteReceiveBuffer = nullptr;
  uint8_t* remoteSendBuffer = nullptr;
  uint8_t* keptShotPacket = nullptr;
  uint8_t keptSyncPayload[KEPT_SYNC_PAYLOAD_SIZE]{};
  int keptSyncLength = 0;
  int receiveCursor = 0;
  int receivedLength = 0;
  uint8_t previousRemoteType = 0xFF;
  uint8_t remoteRedrawRequestF = 0;
  uint8_t playerInfoAckedF = 0;
  uint32_t playerInfoSentTime = 0;
  int8_t prePositionCount = -1;
  uint8_t byteOrderProbe[BYTE_ORDER_PROBE_SIZE]{};
  // Bytes of a received packet kept in the receive buffer until the local replay is over; 0 none.
  int heldPacketSize = 0;

  // The UDP port a hosted session listens on and a session search asks (discovery: port + 1).
  uint16_t remoteGamePort = NET_DEFAULT_PORT;
  // The hand-shake time-out in force (DP_HANDSHAKE_TIMEOUT_MS; tests shorten it).
  int remoteHandshakeTimeoutMs = DP_HANDSHAKE_TIMEOUT_MS;
  int dpHostF = 0;
  uint8_t dpSendTimeoutF = 0;
  uint32_t dcoID = 0;  // the local player, 0 when none
  char sessionNameText[DP_SESSION_NAME_MAX+1] = "";
  uint8_t connectAbortF = 0;

  uint32_t lastAimUpdateTime = 0;
  uint8_t remotePathPreviewF = 0;  // the peer's path preview flag, from its last shot or aim
  uint32_t replayBeganTime = 0;
  uint8_t sessionReplayF = 0;  // a replay began in this session

  char* chatHistory = nullptr;
  int chatHistoryUsed = -1;  // offset of the last terminating zero, -1 when empty
  ChatLine chatRing[CHAT_RING_SLOTS]{};
  int chatRingOldest = 0;
  int chatRingNewest = 0;
  int chatRingBottom = 0;
  int chatScrollOffset = 0;
  char chatInputText[CHAT_LINE_BYTES] = "";
  int chatInputLength = 0;
  uint32_t chatTypingStartTime = 0;
  int chatInnerWidth = 0;  // the panel's inner size the ring was wrapped for
  int chatInnerHeight = 0;
  int chatPendingCopies = 0;
  uint8_t chatHistoryDirtyF = 0;
  uint8_t chatInputDirtyF = 0;
  uint8_t chatLayoutChangedF = 0;

  int chatWindowHeight = CHAT_DEFAULT_HEIGHT;
  int chatWindowMaxHeight = CHAT_MAX_HEIGHT_DEFAULT;
  int chatLineHeight = 0;
  GfxRect chatPanelRect = {0, 0, 0, 0};
  GfxRect chatInputRect = {0, 0, 0, 0};
};
extern RemoteSessionState remoteSession;
