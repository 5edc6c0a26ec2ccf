#pragma once
// Palettised BMP images (4 or 8 bits per pixel): reading, palette fitting for the 8-bit
// display palette, centred drawing and numbered screen dumps.
#include <cstddef>
#include <cstdint>

constexpr int BMP_PALETTE_SIZE = 256;

struct BmpImage {
  int slotId = -1;  // bitmap slot the image was loaded into, -1 until then
  int width = 0;
  int height = 0;
  int colorCount = 0;
  // 8-bit display: packed RGB triples from the first byte; RGB display: pixel values.
  uint32_t palette[BMP_PALETTE_SIZE] = {};
  uint8_t* pixels = nullptr;  // width x height palette indices, top row first
};

// The palette area of an image seen as bytes (the packed triples of 8-bit modes).
uint8_t* ImagePaletteBytes(BmpImage& image);
const uint8_t* ImagePaletteBytes(const BmpImage& image);

// Readers. A damaged or missing bitmap gives an empty image (0 x 0, no pixels, no colours)
// and result 0; an empty image is safe to draw and to free.
int ReadImageFile(const char* path, BmpImage& image);
int ReadImageResource(int resourceId, BmpImage& image);
int LoadImageFromDataFolder(const char* fileName, BmpImage& image);
// Frees the pixels and leaves an empty image (slot id untouched).
void FreeImage(BmpImage& image);

// Palette fitting for 8-bit display modes (entries 10 to 245 are the program's).
void MergeImagePalette(BmpImage& image);
void PlaceImagePaletteAt90(BmpImage& image);
void RemapImageToPalette(BmpImage& image);
void ShiftImagePalette(BmpImage& image);

// Draws the image centred on a cleared back buffer and presents it.
void DrawImageCentered(const BmpImage& image);

// Writes a locked frame as the next free "fr%06d.bmp" in the current directory.
void WriteFrameBmp(const uint8_t* pixels, int width, int height, int pitch, int bitsPerPixel);
