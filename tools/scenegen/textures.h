#pragma once
// Texture files beside the scenes: the renderer's scene and cue textures and the ball textures.
#include <string>

constexpr int TEX_FLOOR = 0;
constexpr int TEX_WALLPAPER = 1;
constexpr int TEX_PANEL = 2;
constexpr int TEX_PICTURE = 3;  // variants 0..2 pictures, 3 a night window

bool WriteSceneTextures(const std::string& path, const std::string& room);
bool WriteBallTextures(const std::string& path);
bool WriteCueTexture(const std::string& path);
