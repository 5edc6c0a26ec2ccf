// The chat panel's text, wrapping, typing, scrolling and drawing (game thread).
#include "remote/chat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/ddraw.h"
#include "display/font.h"
#include "display/gfx.h"
#include "display/status.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "players/player_database.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "scene/frame.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "scene/scene_state.h"

namespace {

// Keeps the conversation twice: as zero-terminated messages packed in one buffer, and as a ring of
// display lines already wrapped to the panel's width. A new message goes into both, and when the
// inner size of the panel changes, ChatLayout rebuilds the ring from the buffer. Typing, scrolling
// and layout only change the shared session state and raise dirty flags; ChatRedraw later turns
// those flags into drawing. ChatInit has to run before messages are kept, and GfxRecalcLayout goes
// before ChatLayout wherever the panel changes.
constexpr COLORREF CHAT_BACK = GdiPaletteRGB(232, 202, 153);
constexpr COLORREF CHAT_INPUT_BACK = GdiPaletteRGB(255, 255, 255);
constexpr COLORREF CHAT_TEXT = GdiPaletteRGB(0, 0, 0);
constexpr int OUTLINE_COLOUR_ENTRY = 31;
constexpr int CHAT_SURFACE_TRIPLE = 0x110;
constexpr int WM_CHAR_MESSAGE = 258;
constexpr int KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_ESCAPE = 27;
constexpr int FIRST_PRINTABLE = 32, LAST_PRINTABLE = 126;
constexpr char CHAT_FORMAT[] = "<%s>  %s";

COLORREF outlineColour = 0;
GfxRect historyInner = {0, 0, 0, 0};
GfxRect inputInner = {0, 0, 0, 0};
double historyOutline[10];
double inputOutline[8];

int MeasureWithDisplay(const char* text) {
  GdiSize size{0, 0};
  GfxTextExtent(text, FONT_CHAT, &size);
  return size.cx;
}

// The length test comes first because it bounds the copy into `buf`: 251 bytes plus the zero stay
// inside 256. It also means a line accepted here is never cut by StoreLine. Two pixels of the
// inner width are kept free.
bool LineFits(const char* text, int length) {
  if (length > CHAT_LINE_FIT_MAX) return false;
  char buf[CHAT_LINE_BYTES];
  std::memcpy(buf, text, size_t(length));
  buf[length] = 0;
  return chatTextWidth(buf) + 2 < remoteSession.chatInnerWidth;
}

// Bytes of the character that starts at `p` (UTF-8 sequences as a whole).
int CharBytes(const char* p) {
  // The lead byte gives the length, e.g. 0xC3 >> 5 is 6, so two bytes. A byte that is no valid
  // lead counts as one, so the caller always moves on.
  const unsigned char c = static_cast<unsigned char>(*p);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut short by the terminator ends there, which keeps SplitLine from stepping past
  // the end of the text.
  for (int i = 1; i < n; ++i)
    if (p[i] == 0) return i;
  return n;
}

// Opens the next slot for StoreLine. A view at the newest line follows it; a view scrolled back
// keeps its bottom slot, so its distance from the newest grows by one instead.
void NextRingSlot(uint8_t continued) {
  if (remoteSession.chatRingBottom == remoteSession.chatRingNewest) remoteSession.chatRingBottom = (remoteSession.chatRingBottom + 1) % CHAT_RING_SLOTS;
  else ++remoteSession.chatScrollOffset;
  remoteSession.chatRingNewest = (remoteSession.chatRingNewest + 1) % CHAT_RING_SLOTS;
  // Equal indices mean an empty ring, so the slot at chatRingOldest never counts as a line and at
  // most 99 of the 100 are held. With newest 99 and oldest 0, the next line goes to slot 0 and
  // oldest moves to 1.
  if (remoteSession.chatRingNewest == remoteSession.chatRingOldest) {
    remoteSession.chatRingOldest = (remoteSession.chatRingOldest + 1) % CHAT_RING_SLOTS;
    // The view cannot stay further back than the oldest line kept.
    int held = ChatLinesHeld();
    if (remoteSession.chatScrollOffset > held - 1) {
      remoteSession.chatScrollOffset = std::max(held - 1, 0);
      remoteSession.chatRingBottom = (remoteSession.chatRingNewest - remoteSession.chatScrollOffset + CHAT_RING_SLOTS) % CHAT_RING_SLOTS;
    }
  }
  remoteSession.chatRing[remoteSession.chatRingNewest].continued = continued;
}

void StoreLine(const char* text, int length) {
  char* slot = remoteSession.chatRing[remoteSession.chatRingNewest].text;
  if (!slot) return;
  length = std::min(length, CHAT_LINE_BYTES - 1);
  std::memcpy(slot, text, size_t(length));
  slot[length] = 0;
}

// Length of the first display line of `text` and where the rest begins.
void SplitLine(const char* text, int* lineLength, int* restStart) {
  const int total = int(std::strlen(text));
  // The first character is taken without measuring, so even a panel too narrow for it gets a line
  // of at least one character and ChatWrapMessage's loop ends. It also keeps a leading blank from
  // being chosen as the break.
  int pos = CharBytes(text);
  int lastBlank = -1;  // a blank that still fitted
  bool blankSeen = false;
  while (pos < total) {
    const int n = CharBytes(text + pos);
    const bool blank = text[pos] == ' ';
    const int next = pos + n;
    // Up to the first blank every character is measured, so an overlong word can be cut anywhere.
    // After it only blanks are measured, each for the text before it, so lines break between
    // words.
    if (!blankSeen || blank) {
      if (!LineFits(text, blank ? pos : next)) break;
      if (blank) {
        blankSeen = true;
        lastBlank = pos;
      }
    }
    pos = next;
  }
  // The last word has no blank after it and was not measured in the loop, so the whole text is
  // tested here. For "<Bob>  aaaa bbbb" with room for 12 characters, the blank at 11 is the last
  // that fitted: the line gets 11 bytes and the rest starts at 12, dropping the blank.
  if (pos >= total && blankSeen && LineFits(text, total)) {
    *lineLength = total;
    *restStart = total;
    return;
  }
  if (lastBlank >= 0) {
    *lineLength = lastBlank;
    *restStart = lastBlank + 1;
  } else {
    *lineLength = pos;
    *restStart = pos;
  }
}

// Derives the drawing areas from the two layout rectangles. The GfxRect initialisers here run x,
// y, height, width. A panel at x 10 and 200 wide has its outline at 10 and 209 and its inner area
// from 11, 198 wide.
void BuildOutlines() {
  const GfxRect& p = remoteSession.chatPanelRect;
  historyInner = {int16_t(p.x + 1), int16_t(p.y + 1), int16_t(p.height - 2), int16_t(p.width - 2)};
  const double x0 = p.x, y0 = p.y, x1 = p.x + p.width - 1, y1 = p.y + p.height - 1;
  const double outline[10] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
  std::memcpy(historyOutline, outline, sizeof outline);
  const GfxRect& in = remoteSession.chatInputRect;
  inputInner = {int16_t(in.x + 1), int16_t(in.y + 1), int16_t(in.height - 1), int16_t(in.width - 2)};
  const double ix0 = in.x, iy0 = in.y, ix1 = in.x + in.width - 1, iy1 = in.y + in.height;
  // Four points starting and ending at the bottom: the bottom edge of the input box is left open.
  const double inOutline[8] = {ix0, iy1, ix0, iy0, ix1, iy0, ix1, iy1};
  std::memcpy(inputOutline, inOutline, sizeof inOutline);
}

// How many further copies ChatRedraw or ChatCopyAfterFlip may owe after a draw: two in full screen
// with this surface mode, otherwise one.
int PendingCopiesAfterDraw() { return (displayState.fullScreen && displayState.surfaceMode == CHAT_SURFACE_TRIPLE) ? 2 : 1; }

// Leaves typing but not the panel: chatVisibleF stays set. chatInputF is cleared before the layout
// is recalculated, so that pass already sees typing as off.
void EndTyping() {
  remoteSession.chatInputLength = 0;
  remoteSession.chatInputText[0] = 0;
  gameState.chatInputF = 0;
  KeyboardAcquire(1);
  GfxRecalcLayout();
  remoteSession.chatLayoutChangedF = 1;
  ChatLayout();
}

}  // namespace

int (*chatTextWidth)(const char* text) = MeasureWithDisplay;

void ChatInit() {
  if (remoteSession.chatHistory) return;
  remoteSession.chatHistory = static_cast<char*>(std::calloc(CHAT_HISTORY_SIZE, 1));
  for (ChatLine& l : remoteSession.chatRing) {
    l.text = static_cast<char*>(std::calloc(CHAT_LINE_BYTES, 1));
    l.continued = 0;
  }
  // chatHistoryUsed is the index of the last byte in use, the terminator of the newest message, so
  // -1 means empty and the next message starts one past it.
  remoteSession.chatHistoryUsed = -1;
  remoteSession.chatRingOldest = remoteSession.chatRingNewest = remoteSession.chatRingBottom = remoteSession.chatScrollOffset = 0;
}

// Nulling the pointers lets a later ChatInit allocate again, since it returns early while
// chatHistory is set.
void ChatTerm() {
  std::free(remoteSession.chatHistory);
  remoteSession.chatHistory = nullptr;
  for (ChatLine& l : remoteSession.chatRing) {
    std::free(l.text);
    l.text = nullptr;
  }
  remoteSession.chatHistoryUsed = -1;
}

int ChatLinesHeld() { return (remoteSession.chatRingNewest - remoteSession.chatRingOldest + CHAT_RING_SLOTS) % CHAT_RING_SLOTS; }

// Every pass fills the slot opened just before it, so NextRingSlot must precede StoreLine. A
// message whose remainder is only the dropped blank ends without an empty line.
void ChatWrapMessage(const char* text) {
  NextRingSlot(0);
  for (;;) {
    const int length = int(std::strlen(text));
    if (LineFits(text, length)) {
      StoreLine(text, length);
      return;
    }
    int lineLength = 0, restStart = 0;
    SplitLine(text, &lineLength, &restStart);
    StoreLine(text, lineLength);
    text += restStart;
    if (*text == 0) return;
    NextRingSlot(1);
  }
}

// Adds to the history and wraps at once, but raises no dirty flag; on the Enter path the layout in
// EndTyping does that. Text too long for `message` is truncated by snprintf.
void ChatAddMessage(const char* sender, const char* text) {
  if (!remoteSession.chatHistory) return;
  char message[PLAYER_NAME_SIZE + CHAT_LINE_BYTES + 8];
  std::snprintf(message, sizeof message, CHAT_FORMAT, sender ? sender : "", text ? text : "");
  const int length = int(std::strlen(message));
  // Drops whole messages from the front until the new one ends within index 40959. With 40900 in
  // use and a length of 80 the end would be 40981, so the oldest goes. Dropping the last one
  // brings the index to -1, which ends the loop. Lines already in the ring stay until the next
  // rewrap.
  while (remoteSession.chatHistoryUsed + length + 1 > CHAT_HISTORY_LIMIT && remoteSession.chatHistoryUsed >= 0) {
    const int oldest = int(std::strlen(remoteSession.chatHistory)) + 1;
    std::memmove(remoteSession.chatHistory, remoteSession.chatHistory + oldest, size_t(remoteSession.chatHistoryUsed + 1 - oldest));
    remoteSession.chatHistoryUsed -= oldest;
  }
  std::memcpy(remoteSession.chatHistory + remoteSession.chatHistoryUsed + 1, message, size_t(length) + 1);
  remoteSession.chatHistoryUsed += length + 1;
  ChatWrapMessage(message);
}

void ChatRewrapAll() {
  remoteSession.chatRingOldest = remoteSession.chatRingNewest = remoteSession.chatRingBottom = remoteSession.chatScrollOffset = 0;
  for (ChatLine& l : remoteSession.chatRing) l.continued = 0;
  if (!remoteSession.chatHistory) return;
  // Steps from one terminator to the next start; after the last message `pos` is chatHistoryUsed +
  // 1, and an empty history (-1) gives no pass. Resetting the ring first also returns a scrolled
  // view to the newest line.
  for (int pos = 0; pos < remoteSession.chatHistoryUsed; pos += int(std::strlen(remoteSession.chatHistory + pos)) + 1)
    ChatWrapMessage(remoteSession.chatHistory + pos);
}

// On the window thread it only posts a message, leaving the panel's state to be changed when that
// message is handled.
void ShowChat() {
  if (IsWindowThreadNow()) {
    PostGameMessage(GM_SHOW_CHAT, 0, 0);
    return;
  }
  remoteSession.chatInputLength = 0;
  remoteSession.chatInputText[0] = 0;
  gameState.chatVisibleF = 1;
  GfxRecalcLayout();
  // In 8-bit modes the colour is a palette index, marked by 0x01000000 as in the Windows
  // PALETTEINDEX form; otherwise the entry is looked up in the colour table.
  outlineColour = displayState.bitsPerPixel == 8 ? COLORREF(0x01000000 | OUTLINE_COLOUR_ENTRY) : displayState.colorTable[OUTLINE_COLOUR_ENTRY];
  remoteSession.chatLayoutChangedF = 1;
  ChatLayout();
  StatusInvalidate();
}

void ChatStartTyping() {
  // The key that starts typing must not land in the line: the chat ignores keys for a moment.
  remoteSession.chatTypingStartTime = ClockNow();
  gameState.chatInputF = 1;
  remoteSession.chatInputLength = 0;
  remoteSession.chatInputText[0] = 0;
  ShowChat();
}

void HideChat() {
  if (!gameState.gameInitialisedF) return;
  if (IsWindowThreadNow()) {
    PostGameMessage(GM_HIDE_CHAT, 0, 0);
    return;
  }
  // A line being typed goes with the panel, and the keys go back to the game: left on, typing
  // would swallow every key into an input line no longer shown.
  if (gameState.chatInputF) {
    remoteSession.chatInputLength = 0;
    remoteSession.chatInputText[0] = 0;
    gameState.chatInputF = 0;
    KeyboardAcquire(1);
  }
  // Hiding also discards the conversation: both history and ring are emptied, though their buffers
  // stay allocated.
  gameState.chatVisibleF = 0;
  GfxRecalcLayout();
  remoteSession.chatHistoryUsed = -1;
  for (ChatLine& l : remoteSession.chatRing) l.continued = 0;
  remoteSession.chatRingOldest = remoteSession.chatRingNewest = remoteSession.chatRingBottom = remoteSession.chatScrollOffset = 0;
  GfxRedrawAll();
}

void ChatLayout() {
  const int oldWidth = remoteSession.chatInnerWidth, oldHeight = remoteSession.chatInnerHeight;
  BuildOutlines();
  remoteSession.chatInnerWidth = historyInner.width;
  remoteSession.chatInnerHeight = historyInner.height;
  // Lines were wrapped for the old size, so only a change of size costs a rewrap, and with it the
  // scroll position.
  if (remoteSession.chatInnerWidth != oldWidth || remoteSession.chatInnerHeight != oldHeight) ChatRewrapAll();
  remoteSession.chatHistoryDirtyF = remoteSession.chatInputDirtyF = 1;
  remoteSession.chatLayoutChangedF = 0;
  StatusInvalidate();
}

void ChatInvalidate() {
  if (!gameState.chatVisibleF) return;
  remoteSession.chatHistoryDirtyF = remoteSession.chatInputDirtyF = 1;
  gameState.redrawF = 1;
}

void ChatMeasureLineHeight() {
  GdiSize size{0, 0};
  GfxTextExtent("0", FONT_CHAT, &size);
  remoteSession.chatLineHeight = size.cy + 1;
}

// Positive `lines` goes back to older text. With 10 lines held, a window of 3 and offset 5,
// scrolling by 5 is limited to offset 7, so the bottom slot moves back by only 2.
void ChatScrollBy(int lines) {
  const int held = ChatLinesHeld();
  if (held < remoteSession.chatWindowHeight) return;
  int offset = remoteSession.chatScrollOffset + lines;
  if (lines < 0) offset = std::max(offset, 0);
  else offset = std::min(offset, held - remoteSession.chatWindowHeight);
  const int moved = offset - remoteSession.chatScrollOffset;
  // The remainder of a negative number is negative in C++, hence the second step: slot 1 moved
  // back by 3 gives -2, then 98.
  remoteSession.chatRingBottom = ((remoteSession.chatRingBottom - moved) % CHAT_RING_SLOTS + CHAT_RING_SLOTS) % CHAT_RING_SLOTS;
  if (moved != 0) {
    remoteSession.chatScrollOffset = offset;
    remoteSession.chatHistoryDirtyF = 1;
    gameState.redrawF = 1;
  }
}

void ChatScrollKey(int action) {
  if (!gameState.chatVisibleF) return;
  // One line less than the window, so a page keeps a line of the previous view.
  const int page = std::max(remoteSession.chatWindowHeight - 1, 1);
  switch (action) {
    case CHAT_SCROLL_UP: ChatScrollBy(1); break;
    case CHAT_SCROLL_DOWN: ChatScrollBy(-1); break;
    case CHAT_PAGE_UP: ChatScrollBy(page); break;
    case CHAT_PAGE_DOWN: ChatScrollBy(-page); break;
    case CHAT_EXPAND:
    case CHAT_SHRINK: {
      const int wanted = remoteSession.chatWindowHeight + (action == CHAT_EXPAND ? 1 : -1);
      remoteSession.chatWindowHeight = std::clamp(wanted, 1, std::max(remoteSession.chatWindowMaxHeight, 1));
      GfxRecalcLayout();
      remoteSession.chatLayoutChangedF = 1;
      ChatLayout();
      frameState.sceneDirtyF = 1;
      gameState.redrawF = 1;
      break;
    }
    default: break;
  }
}

void ChatCharInput(int32_t message, int character) {
  if (message != WM_CHAR_MESSAGE) return;
  switch (character) {
    case KEY_BACKSPACE:
      if (remoteSession.chatInputLength > 0) remoteSession.chatInputText[--remoteSession.chatInputLength] = 0;
      break;
    case KEY_ENTER:
      if (remoteSession.chatInputLength > 0) {
        // The terminating zero is sent too. Sending and adding both read chatInputText, so they
        // must come before EndTyping clears it.
        Remote_Send_Data(SEND_MESSAGE, remoteSession.chatInputText, remoteSession.chatInputLength + 1);
        const bool own = GfxGetGDI(SURF_BACK) != 0;
        ChatAddMessage(playersState.primaryPlayerName, remoteSession.chatInputText);
        if (own) GfxReleaseGDI();
      }
      EndTyping();
      break;
    case KEY_ESCAPE: EndTyping(); break;
    default:
      if (remoteSession.chatTypingStartTime != 0) {
        // With the start at 1000, a key at 1050 is dropped and one at 1062 accepted. That first
        // accepted time clears the start, and 0 switches the test off. Backspace, Enter and Escape
        // are not held back.
        if (int32_t(ClockNow() - remoteSession.chatTypingStartTime) < int32_t(CHAT_TYPING_GRACE_MS)) return;
        remoteSession.chatTypingStartTime = 0;
      }
      if (character < FIRST_PRINTABLE || character > LAST_PRINTABLE) return;
      if (remoteSession.chatInputLength >= CHAT_INPUT_MAX) return;
      remoteSession.chatInputText[remoteSession.chatInputLength++] = char(character);
      remoteSession.chatInputText[remoteSession.chatInputLength] = 0;
      break;
  }
  remoteSession.chatInputDirtyF = 1;
  gameState.redrawF = 1;
}

void ChatDrawHistory() {
  remoteSession.chatHistoryDirtyF = 0;
  if (remoteSession.chatWindowHeight > remoteSession.chatWindowMaxHeight) remoteSession.chatWindowHeight = std::max(remoteSession.chatWindowMaxHeight, 1);
  if (remoteSession.chatPanelRect.width <= 0 || remoteSession.chatPanelRect.height <= 0) return;
  if (!GfxGetGDI(SURF_BACK)) return;
  GfxSetBrush(CHAT_BACK);
  GfxSetRectPen(CHAT_BACK);
  GfxPlotRectangleGDI(remoteSession.chatPanelRect, 0);
  GfxSetLinePen(outlineColour);
  GfxPlotLineGDI(historyOutline, 5, 2);
  const int held = ChatLinesHeld();
  int slot = remoteSession.chatRingBottom;
  int baseline = historyInner.y + historyInner.height;
  // Draws upward from the bottom slot and stops at chatRingOldest, which holds no line of the
  // view, even if the window has room left.
  for (int i = 0; i < std::min(held, remoteSession.chatWindowHeight) && slot != remoteSession.chatRingOldest; ++i) {
    const GfxRect line = {historyInner.x, int16_t(baseline - remoteSession.chatLineHeight), int16_t(remoteSession.chatLineHeight),
                          historyInner.width};
    if (remoteSession.chatRing[slot].text)
      GfxStringRectGDI(remoteSession.chatRing[slot].text, line, historyInner.x + 1, baseline, CHAT_BACK, CHAT_TEXT, FONT_CHAT,
                       TA_LEFT | TA_BOTTOM, 1);
    baseline -= remoteSession.chatLineHeight;
    slot = (slot - 1 + CHAT_RING_SLOTS) % CHAT_RING_SLOTS;
  }
  GfxPlotLineGDI(historyOutline, 5, 2);
  GfxReleaseGDI();
  if (displayState.DDCanBlitFromFrontBufferF) DDCopyBackToFront(&remoteSession.chatPanelRect);
}

void DrawTextInput() {
  DebugLog(2, "DrawTextInput: drawing");
  // Cleared before the early returns, so that with typing off the flag does not make ChatRedraw
  // draw again on every call.
  remoteSession.chatInputDirtyF = 0;
  if (!gameState.chatInputF || remoteSession.chatInputRect.width <= 0 || remoteSession.chatInputRect.height <= 0) return;
  if (!GfxGetGDI(SURF_BACK)) return;
  // The cursor is put into the text itself for measuring and drawing, and taken out again below.
  // CHAT_INPUT_MAX leaves room for it: with 253 characters it sits at index 253 and the zero at
  // 254.
  remoteSession.chatInputText[remoteSession.chatInputLength] = '_';
  remoteSession.chatInputText[remoteSession.chatInputLength + 1] = 0;
  int x = inputInner.x;
  const int width = chatTextWidth(remoteSession.chatInputText);
  // A line too wide is shifted left so that its end and the cursor stay in view: 210 pixels in an
  // inner width of 198 shift it by 14.
  if (width + 2 > inputInner.width) x -= width + 2 - inputInner.width;
  GfxStringRectGDI(remoteSession.chatInputText, inputInner, x, inputInner.y + inputInner.height, CHAT_INPUT_BACK, CHAT_TEXT,
                   FONT_CHAT, TA_LEFT | TA_BOTTOM, 1);
  GfxSetLinePen(outlineColour);
  GfxPlotLineGDI(inputOutline, 4, 2);
  remoteSession.chatInputText[remoteSession.chatInputLength] = 0;
  GfxReleaseGDI();
  if (displayState.DDCanBlitFromFrontBufferF) DDCopyBackToFront(&remoteSession.chatInputRect);
}

void ChatRedraw() {
  if (!gameState.chatVisibleF || !hostState.fAppActive) return;
  if (displayState.DDCanBlitFromFrontBufferF) {
    // Read before drawing, because each draw function clears its own flag.
    const bool any = remoteSession.chatInputDirtyF || remoteSession.chatHistoryDirtyF;
    if (remoteSession.chatInputDirtyF) DrawTextInput();
    if (remoteSession.chatHistoryDirtyF) ChatDrawHistory();
    if (any) remoteSession.chatPendingCopies = PendingCopiesAfterDraw();
  } else if (remoteSession.chatInputDirtyF || remoteSession.chatHistoryDirtyF) {
    DrawTextInput();
    ChatDrawHistory();
    remoteSession.chatPendingCopies = PendingCopiesAfterDraw();
  } else if (remoteSession.chatPendingCopies > 0) {
    // Nothing is dirty, but both parts are drawn again, once per call, until the pending count set
    // by the last draw is used up.
    DrawTextInput();
    ChatDrawHistory();
    --remoteSession.chatPendingCopies;
  }
}

void ChatCopyAfterFlip() {
  if (!gameState.chatVisibleF) return;
  // ChatRedraw sets the count to 2 in this mode and this copy lowers it to 1, so each draw is
  // followed by one copy.
  if (displayState.fullScreen && displayState.surfaceMode == CHAT_SURFACE_TRIPLE && displayState.DDCanBlitFromFrontBufferF && remoteSession.chatPendingCopies >= 2) {
    DDCopyFrontToBack(remoteSession.chatPanelRect);
    if (gameState.chatInputF) DDCopyFrontToBack(remoteSession.chatInputRect);
    --remoteSession.chatPendingCopies;
  }
}
