// The status font and chat font choosers (window thread).
#include <QFont>
#include <QFontDialog>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>

#include "display/font.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/game.h"
#include "platform/window/window.h"
#include "shell/thread_messages.h"
#include "display/display_state.h"
#include "host/host_state.h"

namespace {

constexpr int kDialogFontTooLarge = 156;

// A LogFont height may carry either sign, and only its size matters here: -16 and 16 both give 16
// pixels. Zero becomes 1, because Qt refuses a pixel size that is not positive.
QFont ToQFont(const LogFont& f) {
  QFont q(QString::fromLatin1(f.faceName));
  q.setPixelSize(std::max(1, f.height < 0 ? -f.height : f.height));
  // A weight of zero or less means that none was set and counts as normal; others are held to 100
  // to 900, so 950 becomes 900.
  q.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? FONT_WEIGHT_NORMAL : f.weight, 100, 900)));
  q.setItalic(f.italic != 0);
  return q;
}

// Fields that the chooser does not return are taken over from base.
LogFont FromQFont(const QFont& q, const LogFont& base) {
  LogFont f = base;
  int pixels = q.pixelSize();
  // Qt gives -1 as the pixel size of a font set in points. With a FONT_DPI of 96, 12 points give
  // 16.5 after the rounding half, cut to 16.
  if (pixels <= 0) pixels = int(q.pointSizeF() * FONT_DPI / 72.0 + 0.5);
  f.height = -std::max(pixels, 1);
  f.weight = int(q.weight());
  f.italic = q.italic() ? 1 : 0;
  // A family name too long for faceName is cut, and the field still ends in a zero byte.
  std::snprintf(f.faceName, sizeof f.faceName, "%s", q.family().toLatin1().constData());
  return f;
}

std::string Payload(const LogFont& f) { return std::string(reinterpret_cast<const char*>(&f), sizeof f); }

// The trial replaces the font handles and the panel measurements that the game thread draws
// with, so the game thread is parked around it; when it already waits for this dialog it is
// parked anyway.
int TrialWithGameThreadParked(const LogFont& chosen, int maxWidth) {
  // The flag is read once, so the parking and the release stay paired even if it changes during
  // the trial.
  const bool park = !hostState.crossThreadDialogF;
  if (park) SuspendGameThread(1);
  const int accepted = TryStatusFont(chosen, maxWidth);
  if (park) SuspendGameThread(0);
  return accepted;
}

}  // namespace

// The window only grows: one already as wide as the status panel needs is left alone.
void WidenMainWindow() {
  const WinRect r = GetMainWindowNormalRect();
  if (r.right - r.left >= statusPanel.statusPanelMinWidth) return;
  WinRect wider = r;
  wider.right = r.left + statusPanel.statusPanelMinWidth;
  wider.bottom = r.top + std::max(r.bottom - r.top, statusPanel.statusPanelMinHeight);
  SetMainWindowPlacement(wider, IsMainWindowMaximized());
  // The rectangle is read back after the move, so displayState records what the window system
  // granted and not what was asked for.
  const WinRect placed = GetMainWindowNormalRect();
  displayState.windowRect = WindowRect{placed.left, placed.top, placed.right, placed.bottom};
  displayState.windowMaximized = IsMainWindowMaximized() ? 1 : 0;
}

// Nothing is posted until the trial has accepted the font. With askAgain set, a refused font
// brings a message and the chooser again, starting from the refused choice; without it a refusal
// ends the call.
void ChooseStatusFont(int askAgain, int maxWidth) {
  LogFont current = displayState.statusLogFont;
  for (;;) {
    if (current.height > 0) current.height = -current.height;
    bool ok = false;
    const QFont picked = QFontDialog::getFont(&ok, ToQFont(current), nullptr, QString());
    if (!ok) return;
    const LogFont chosen = FromQFont(picked, current);
    if (TrialWithGameThreadParked(chosen, maxWidth)) {
      if (askAgain) WidenMainWindow();
      PostGameMessage(GM_STATUS_FONT, uint32_t(askAgain), 0, Payload(chosen));
      return;
    }
    if (!askAgain) return;
    AskAckDialog(kDialogFontTooLarge);
    current = chosen;
  }
}

void ChooseChatFont() {
  LogFont current = displayState.chatLogFont;
  if (current.height > 0) current.height = -current.height;
  bool ok = false;
  const QFont picked = QFontDialog::getFont(&ok, ToQFont(current), nullptr, QString());
  if (!ok) return;
  LogFont chosen = FromQFont(picked, current);
  // Sizes outside 4 to 64 points are not offered: a choice beyond them takes the nearest.
  const int points = std::clamp(FontPointsFromHeight(chosen.height), CHAT_FONT_MIN_POINTS, CHAT_FONT_MAX_POINTS);
  // The height is derived again from the clamped points, so even a size within the limits is
  // rounded to whole points here.
  chosen.height = FontHeightFromPoints(points);
  PostGameMessage(GM_CHAT_FONT, 0, 0, Payload(chosen));
}
