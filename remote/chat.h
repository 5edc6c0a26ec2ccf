#pragma once
// The chat panel: the whole conversation in a text history, word-wrapped into a ring of display
// lines that fit the panel, scrolled and resized by keys, with the typed line below it.
#include <cstdint>

constexpr int CHAT_HISTORY_SIZE = 40960;
constexpr int CHAT_HISTORY_LIMIT = 0x9fff;
constexpr int CHAT_RING_SLOTS = 100;
constexpr int CHAT_LINE_BYTES = 256;
constexpr int CHAT_LINE_FIT_MAX = 251;
constexpr int CHAT_INPUT_MAX = 253;
constexpr uint32_t CHAT_TYPING_GRACE_MS = 62;
constexpr int CHAT_DEFAULT_HEIGHT = 3;
constexpr int CHAT_MAX_HEIGHT_DEFAULT = 9;

enum ChatAction : int {
  CHAT_SCROLL_UP = 41,
  CHAT_SCROLL_DOWN = 42,
  CHAT_PAGE_UP = 43,
  CHAT_PAGE_DOWN = 44,
  CHAT_EXPAND = 45,
  CHAT_SHRINK = 46,
};

struct ChatLine {
  char* text;         // CHAT_LINE_BYTES
  uint8_t continued;  // 1 for the second and later display lines of one message
};

// Width in pixels of `text` in the chat font; replaceable so tests wrap without a display.
extern int (*chatTextWidth)(const char* text);

void ChatAddMessage(const char* sender, const char* text);
void ChatWrapMessage(const char* text);
void ChatRewrapAll();
int ChatLinesHeld();
void ChatScrollBy(int lines);
void ChatDrawHistory();
void DrawTextInput();
