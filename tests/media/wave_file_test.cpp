/*
 * Builds small RIFF WAVE images in memory and checks what DSParseWave and FindWaveResource accept
 * and refuse. Images are put together from the inside out: Chunk appends tagged chunks to one
 * buffer, Wave puts the header in front, and Parse runs the parser on the result. The resource
 * tests read files instead, through a folder set with SetWaveResourceFolder; that setting is
 * shared by the whole process, so both set it again at their end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "media/wave_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first, as RIFF stores its numbers: 1000 (0x3E8) becomes E8 03 00 00.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Chunk(Bytes& b, const char* tag, const Bytes& data, bool pad = true) {
  b.insert(b.end(), tag, tag + 4);
  // The length is that of the data without the pad: three bytes of data record 3 but take 12 bytes
  // of the image, 8 for tag and length, 3 of data and 1 pad.
  Put32(b, static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  if (pad && data.size() % 2) b.push_back(0);
}
Bytes Fmt(uint32_t length) {
  // PCM, mono, 22050 Hz, 44100 bytes/s, block 2, 16 bits, then zeros up to `length`.
  Bytes f = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
  // Cuts as well as extends: 14 drops the bits per sample, and 12 drops the block size too.
  f.resize(length, 0);
  return f;
}
// A RIFF WAVE image of the given chunks; riffSize 0 computes the right one.
Bytes Wave(const Bytes& chunks, uint32_t riffSize = 0) {
  Bytes b = {'R', 'I', 'F', 'F'};
  // The RIFF length leaves out its own 8-byte header but counts the WAVE tag, hence the 4. A lone
  // 16-byte format chunk takes 24 bytes, so 28 is written.
  Put32(b, riffSize ? riffSize : static_cast<uint32_t>(4 + chunks.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}

// On success `samples` points into the parsed image, so it may be read only while that image
// lives; the format is held by value.
struct Parsed {
  int ok;
  SndFormat format;
  const uint8_t* samples;
  uint32_t bytes;
};
Parsed Parse(const Bytes& image) {
  Parsed p{};
  p.ok = DSParseWave(image.data(), image.size(), &p.format, &p.samples, &p.bytes);
  return p;
}

TEST(WaveParse, FindsFormatAndSamples) {
  Bytes chunks;
  Chunk(chunks, "fmt ", Fmt(16));
  Chunk(chunks, "data", {1, 2, 3, 4});
  const Bytes image = Wave(chunks);
  const Parsed p = Parse(image);
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.format.formatTag, 1);
  EXPECT_EQ(p.format.channels, 1);
  EXPECT_EQ(p.format.samplesPerSec, 22050u);
  EXPECT_EQ(p.format.avgBytesPerSec, 44100u);
  EXPECT_EQ(p.format.blockAlign, 2);
  EXPECT_EQ(p.format.bitsPerSample, 16);
  EXPECT_EQ(p.bytes, 4u);
  // The data chunk comes last and needs no pad, so its four bytes are the end of the image. Equal
  // pointers show that the samples are not copied.
  EXPECT_EQ(p.samples, image.data() + image.size() - 4);
}

TEST(WaveParse, OddChunkIsFollowedByItsPadByte) {
  Bytes chunks;
  // A parser that steps 3 bytes instead of 4 would look for the next tag at the pad and miss the
  // format.
  Chunk(chunks, "LIST", {'a', 'b', 'c'});  // 3 bytes and a pad
  Chunk(chunks, "fmt ", Fmt(16));
  Chunk(chunks, "data", {9, 8});
  const Bytes image = Wave(chunks);
  const Parsed p = Parse(image);
  ASSERT_EQ(p.ok, 1);
  EXPECT_EQ(p.format.samplesPerSec, 22050u);
  EXPECT_EQ(p.bytes, 2u);
  EXPECT_EQ(p.samples[0], 9);
}

TEST(WaveParse, RefusesDamagedImages) {
  Bytes shortFmt, pastEnd, hugeLength, noData, beyondRiff;
  Chunk(shortFmt, "fmt ", Fmt(12));
  Chunk(shortFmt, "data", {1, 2});
  Chunk(pastEnd, "fmt ", Fmt(16));
  pastEnd.insert(pastEnd.end(), {'d', 'a', 't', 'a'});
  Put32(pastEnd, 1000);  // claims more than the image holds
  pastEnd.insert(pastEnd.end(), {1, 2, 3, 4});
  Chunk(hugeLength, "fmt ", Fmt(16));
  hugeLength.insert(hugeLength.end(), {'d', 'a', 't', 'a'});
  // Added to the 8-byte chunk header in 32 bits this wraps round to 7, which would seem to fit.
  Put32(hugeLength, 0xFFFFFFFFu);
  Chunk(noData, "fmt ", Fmt(16));
  Chunk(beyondRiff, "fmt ", Fmt(16));
  Chunk(beyondRiff, "data", {1, 2});
  const Bytes notRiff = {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
  const Bytes notWave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
  // In the fifth case 4 + 24 covers the WAVE tag and the format chunk, so the data is in the
  // buffer but past the declared end.
  const struct { const char* what; Bytes image; } cases[] = {
      {"12-byte fmt chunk", Wave(shortFmt)},
      {"data past the image", Wave(pastEnd)},
      {"length near 4 GB", Wave(hugeLength)},
      {"no data chunk", Wave(noData)},
      {"data outside the RIFF length", Wave(beyondRiff, 4 + 24)},
      {"not RIFF", notRiff},
      {"not WAVE", notWave},
      {"truncated header", Bytes{'R', 'I', 'F', 'F', 4, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.image).ok, 0) << c.what;
  EXPECT_EQ(DSParseWave(nullptr, 0, nullptr, nullptr, nullptr), 0);
}

TEST(WaveParse, OnlyWhatIsAskedForIsNeeded) {
  Bytes fmtOnly, fmt14;
  Chunk(fmtOnly, "fmt ", Fmt(16));
  const Bytes image = Wave(fmtOnly);
  SndFormat f{};
  EXPECT_EQ(DSParseWave(image.data(), image.size(), &f, nullptr, nullptr), 1);
  const uint8_t* samples = nullptr;
  // The same image now fails, because the samples are asked for and there is no data chunk.
  EXPECT_EQ(DSParseWave(image.data(), image.size(), nullptr, &samples, nullptr), 0);
  // A 14-byte format (no bits per sample) is enough.
  Chunk(fmt14, "fmt ", Fmt(14));
  Chunk(fmt14, "data", {5, 6});
  // The image is a temporary that ends with this statement, so only `ok` and the format may be
  // read afterwards.
  const Parsed p = Parse(Wave(fmt14));
  EXPECT_EQ(p.ok, 1);
  EXPECT_EQ(p.format.bitsPerSample, 0);
}

TEST(WaveResources, TheGeneratedRecordingsAreSixteenBitMono) {
  SetWaveResourceFolder(std::string(BZ_DATA_DIR) + "/sounds");
  const int ids[] = {121, 112, 251, 252, 114, 117, 124, 265, 264, 263, 262,
                     261, 260, 246, 284, 285, 245, 277, 279, 280, 281, 282};
  for (int id : ids) {
    SndFormat f{};
    const uint8_t* samples = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(FindWaveResource(id, &f, &samples, &bytes), 1) << id;
    EXPECT_EQ(f.formatTag, SND_FORMAT_PCM);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 22050u);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_GT(bytes, 2000u) << id;
  }
  SetWaveResourceFolder("");
}

TEST(WaveResources, MissingAndDamagedFilesAreRefused) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bz_wave_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Bytes chunks;
  Chunk(chunks, "fmt ", Fmt(12));
  const Bytes damaged = Wave(chunks);
  FILE* f = std::fopen((dir / "124.wav").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(damaged.data(), 1, damaged.size(), f);
  // Closing flushes the buffered bytes, so it must come before the file is looked up.
  std::fclose(f);
  SetWaveResourceFolder(dir.string());
  SndFormat fmt{};
  const uint8_t* samples = nullptr;
  uint32_t bytes = 0;
  // Ball 124 has a damaged file here and 112 has none; both must give 0, even if another folder
  // supplied them earlier in the process.
  EXPECT_EQ(FindWaveResource(124, &fmt, &samples, &bytes), 0);
  EXPECT_EQ(FindWaveResource(112, &fmt, &samples, &bytes), 0);
  SetWaveResourceFolder("");
  std::filesystem::remove_all(dir);
}

}  // namespace
