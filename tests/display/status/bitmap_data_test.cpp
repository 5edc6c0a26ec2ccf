/*
 * Checks that the bitmaps, loaded by resource number or by file name, have the sizes and colour
 * counts their users rely on. Each test loads an image, inspects it and releases it with
 * FreeImage; a failed load leaves an empty image. The colour limits divide one 256-entry palette:
 * banners take up to 40 entries from 10, and the background gets the rest below 90.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/bmp_image.h"
#include "display/display_local.h"
#include "display/ddraw.h"
#include "display/display_state.h"

namespace {

// The generated bitmaps must fit the places the panel and the introduction put them.
class GeneratedBitmaps : public ::testing::Test {
 protected:
  // The loaders take no pixel form, so the depth is set in displayState before a load and put back
  // in TearDown, as that state is global.
  void SetUp() override {
    savedBits = displayState.bitsPerPixel;
    displayState.bitsPerPixel = 8;  // palettes as RGB triples
  }
  void TearDown() override { displayState.bitsPerPixel = savedBits; }
  int savedBits = 16;
};

TEST_F(GeneratedBitmaps, IconsAndFramesAreNineteenSquare) {
  const int ids[] = {328, 329, 330, 331, 332, 333, 334, 335, 336, 337, 338, 339, 340, 341, 342, 372,
                     373, 382, 383, 384, 385, 386, 387, 388, 343, 344, 345, 346, 347, 348, 349, 350};
  for (int id : ids) {
    BmpImage img;
    ASSERT_EQ(ReadImageResource(id, img), 1) << id;
    EXPECT_EQ(img.width, 19) << id;
    EXPECT_EQ(img.height, 19) << id;
    // Palette entry 0 is the colour key: the corners are transparent.
    EXPECT_EQ(img.pixels[0], 0) << id;
    int drawn = 0;
    // More than 40 of the 361 pixels must differ from the key, which rules out a blank icon.
    for (int i = 0; i < 19 * 19; ++i) drawn += img.pixels[i] != 0;
    EXPECT_GT(drawn, 40) << id;
    FreeImage(img);
  }
}

TEST_F(GeneratedBitmaps, EightBitBannersShareOneSmallPalette) {
  const int ids[] = {215, 216, 217, 218, 221, 298, 288, 359};
  BmpImage first;
  ASSERT_EQ(ReadImageResource(ids[0], first), 1);
  // Merged from entry 10, they must stay clear of the background placed below entry 90.
  EXPECT_LE(first.colorCount, 40);
  for (int id : ids) {
    BmpImage img;
    ASSERT_EQ(ReadImageResource(id, img), 1) << id;
    EXPECT_EQ(img.colorCount, first.colorCount) << id;
    EXPECT_EQ(std::memcmp(ImagePaletteBytes(img), ImagePaletteBytes(first), size_t(img.colorCount) * 3), 0) << id;
    EXPECT_GT(img.width, img.height) << id;
    EXPECT_LE(img.height, 40) << id;
    FreeImage(img);
  }
  FreeImage(first);
}

TEST_F(GeneratedBitmaps, BackgroundTilesAndSplashesFitTheirPalettes) {
  BmpImage tile;
  ASSERT_EQ(ReadImageResource(205, tile), 1);
  // 90 - 10 - 40 leaves 40 entries, 50 to 89.
  EXPECT_LE(tile.colorCount, 90 - 10 - 40);  // entries above the banners, below 90
  FreeImage(tile);
  ASSERT_EQ(ReadImageResource(318, tile), 1);
  EXPECT_GT(tile.width, 0);
  FreeImage(tile);

  // The last name differs from the first in letter case alone, so the lookup must ignore case.
  for (const char* name : {"QMLogo8.bmp", "nrv640.bmp", "bzti640.bmp", "qmlogo8.BMP"}) {
    BmpImage img;
    ASSERT_EQ(LoadImageFromDataFolder(name, img), 1) << name;
    EXPECT_EQ(img.width, 640) << name;
    EXPECT_EQ(img.height, 480) << name;
    // 236 is the number of entries from 10 to 245.
    EXPECT_LE(img.colorCount, 236) << name;
    FreeImage(img);
  }
}

TEST_F(GeneratedBitmaps, MissingBitmapsGiveEmptyImages) {
  BmpImage img;
  EXPECT_EQ(ReadImageResource(99999, img), 0);
  EXPECT_EQ(img.pixels, nullptr);
  EXPECT_EQ(LoadImageFromDataFolder("absent.bmp", img), 0);
  EXPECT_EQ(img.width, 0);
  // 300 characters are more than common file systems allow in a name; the load must fail cleanly
  // with 0.
  const std::string longName(300, 'a');
  EXPECT_EQ(LoadImageFromDataFolder(longName.c_str(), img), 0);
  EXPECT_EQ(ReadImageFile(nullptr, img), 0);
}

}  // namespace
