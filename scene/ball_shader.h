#pragma once
// The shaded ball renderer: per-pixel balls in 555 and 565 modes with stripes, number discs
// from the ball textures, a diffuse term, a highlight and a blended rim; the ball texture file
// and the ball colour and lighting parameters.
#include <cstdint>

struct PixelFormat;

constexpr int BALL_TEXTURE_COUNT = 15;
constexpr int BALL_TEXTURE_SIZE = 128;
constexpr int BALL_TEXTURE_FILE_BYTES = BALL_TEXTURE_COUNT * BALL_TEXTURE_SIZE * BALL_TEXTURE_SIZE;
constexpr int BALL_TEXTURE_BLOCK_BYTES = 327675;
constexpr int BALL_MIP_LEVELS = 8;
constexpr int BALL_RECORD_COUNT = 22;
constexpr int BALL_LIGHTING_WORDS = 15;
constexpr int BALL_ROW_TABLE_SIZE = 1025;
constexpr int BALL_GAMMA_TABLE_SIZE = 1024;

// One ball slot's look: its texture at each mip level (null without a number disc) and colour.
struct BallRecord {
  const uint8_t* texture[BALL_MIP_LEVELS];
  float colour[3];
};

// Byte offset of a mip level inside the texture block.
int BallMipOffset(int level);

// Returns 1 when the file was read whole, 0 when it is missing or damaged (then no ball has a
// texture and the number discs are left out).
int ReadBallTextures(const char* path);
void FreeBallTextures();
// kind: 0 pool (8 colours), 1 pub-rules 8-ball (3), 2 snooker and carom (7); count colours
// (RGB triples) are taken from rgb, at most as many as the model has.
void SetBallLightModel(int kind, const float* rgb, int count);
void SetCueBallColor(float red, float green, float blue);
void SetBallLighting(const float* words);
void SetBallRendererView();
void PatchBallPixelFormat(const PixelFormat& format);
void DrawShadedBall(int slot);
