#pragma once
// Byte-level BMP decoding and encoding and the palette arithmetic behind bmp_image.h, free of
// the display globals so that they can be driven directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/bmp_image.h"

// How an image's palette words are stored: packed RGB triples (8-bit display) or pixel values.
struct BmpPixelForm {
  int paletted;
  int redShift, greenShift, blueShift;
  int redWidth, greenWidth, blueWidth;
};

constexpr int BMP_FILE_HEADER_SIZE = 14;
constexpr int BMP_INFO_HEADER_SIZE = 40;
constexpr int BMP_MAX_DIMENSION = 8192;

// Decodes a bitmap file (hasFileHeader 1) or a BITMAP resource (0: it starts at the
// information header and its rows follow the palette). Anything damaged gives an empty image
// and 0.
int DecodeBmp(const uint8_t* data, size_t size, int hasFileHeader, const BmpPixelForm& form, BmpImage& image);

// Row length in bytes of a stored row.
int BmpStride(int width, int bitCount);

// The complete dump file of a frame (header, palette or padding, rows bottom-up; 565 pixels
// written as 555). palette is the 256-entry display palette, used at 8 bits per pixel only.
std::vector<uint8_t> EncodeFrameBmp(const uint8_t* pixels, int width, int height, int pitch, int bitsPerPixel,
                                    const uint8_t (*palette)[3]);

// The first "fr%06d.bmp" in folder that does not exist (the last name when all exist).
std::string FindFrameDumpName(const std::string& folder);

// Palette fitting on an explicit 256-entry palette.
void MergePaletteInto(const BmpImage& image, uint8_t (*palette)[3]);
void PlacePaletteAt90(BmpImage& image, uint8_t (*palette)[3]);
void RemapToPalette(BmpImage& image, const uint8_t (*palette)[3]);
