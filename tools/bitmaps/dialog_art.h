#pragma once
// The dialogs' pictures: the About box, the logon's banner and emblem, and the tournament draw
// sheet's bracket cards, trophy and plates.
#include <string>

#include "canvas.h"

// Raised lettering with a drop shadow, centred on cx.
void ShadowedTitle(Canvas& c, const std::string& text, float cx, float y, float cell, const Rgb& top,
                   const Rgb& bottom);

// Bracket cards of 4, 8 and 16 players. The lines run exactly under the draw sheet's name
// rectangles and on to the end of their score rectangles, so the geometry here must follow
// the draw sheet's layout tables.
Canvas BracketCard(int players);
Canvas Trophy();
// Brass plates for a name (width by bracket size) and the ivory score plate.
Canvas NamePlate(int width);
Canvas ScorePlate();
Canvas AboutPicture();
Canvas LogonBanner();
Canvas LogonEmblem();
// The statistics page picture of game type `gameType` (1..18): the game's table and balls as
// they stand at the start, with the game's short name.
Canvas GamePicture(int gameType);

constexpr int kGamePictureBase = 400;  // bitmap id of game type n is kGamePictureBase + n
constexpr int kGamePictureFirst = 1, kGamePictureLast = 18;
constexpr int kGamePictureWidth = 96, kGamePictureHeight = 64;

constexpr int kTrophyWidth = 80, kTrophyHeight = 100;
constexpr int kPlateHeight = 15, kScorePlateWidth = 41;
constexpr int kNamePlate4Width = 80, kNamePlate8Width = 125, kNamePlate16Width = 95;
