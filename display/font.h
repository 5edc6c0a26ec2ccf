#pragma once
// The screen font table and the user's status and chat font settings.

struct GdiFont;

// The index of the chat font among the screen fonts.
constexpr int FONT_CHAT = 3;

constexpr int FONT_FACE_LEN = 64;

// A font setting as the registry keeps it.
struct FontPrefs {
  char faceName[FONT_FACE_LEN];
  int points;
  int weight;
  int charSet;
  int italic;
};

// A logical font: height is the negative character height in pixels.
struct LogFont {
  int height;
  int weight;
  int italic;
  int charSet;
  char faceName[FONT_FACE_LEN];
};

// Fonts are sized at a fixed 96 dots per inch.
constexpr int FONT_DPI = 96;
constexpr int FONT_WEIGHT_NORMAL = 400;
// The chat font's size range in points.
constexpr int CHAT_FONT_MIN_POINTS = 4;
constexpr int CHAT_FONT_MAX_POINTS = 64;

// Pixel height (negative) of a point size and back.
int FontHeightFromPoints(int points);
int FontPointsFromHeight(int height);

// Game thread at device start-up: builds every font from the settings.
void CreateScreenFonts();
// At exit, after the game thread ended.
void DeleteScreenFonts();
// Resets the status font to the defaults for that screen width.
void ForceFont(int screenWidth);

// Window thread: the font dialogs. ChooseStatusFont refuses a font whose panel is wider
// than maxWidth (asking again when askAgain is set) and hands an accepted one to the game
// thread with GM_STATUS_FONT; ChooseChatFont hands its choice over with GM_CHAT_FONT.
void ChooseStatusFont(int askAgain, int maxWidth);
void ChooseChatFont();
// Tries a status font: keeps it and returns 1 when the panel then needs at most maxWidth,
// else puts the old triple back and returns 0. Callers keep the game thread away meanwhile.
int TryStatusFont(const LogFont& chosen, int maxWidth);
// Window thread: a desktop window narrower than the status panel's minimum width is widened to
// it (and to at least the panel's minimum height); the stored placement is read back.
void WidenMainWindow();

// Game thread: the handlers of GM_STATUS_FONT and GM_CHAT_FONT.
void ApplyStatusFont(int widenWindow, const LogFont& chosen);
void ApplyChatFont(const LogFont& chosen);
