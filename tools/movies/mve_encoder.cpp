// The movie encoder. Blocks take the cheapest coding that reproduces them exactly: a copy of
// the last frame, unchanged, one colour, two colours, four colours or raw pixels.
#include "tools/movies/mve_encoder.h"

#include <algorithm>
#include <cstring>

#include "media/movie_codecs.h"
#include "media/movie_player.h"

// Builds a movie file in memory and codes its pictures and sound. Opcodes collect in `chunk` until
// EndChunk moves them into `file` behind their size, so an opcode added later stays out of the
// file until the next EndChunk. EncodeFrame8 and EncodeDpcmMono write back what the decoder will
// hold. After a frame the newest picture is therefore in `older`, which is the buffer to pass as
// `shown` next time.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

MveWriter::MveWriter() {
  static const char kSignature[MVE_SIGNATURE_BYTES + 1] = "Quillmere MVE File\x1A";  // and its 0
  file.assign(kSignature, kSignature + MVE_SIGNATURE_BYTES);
  Put16(file, MVE_HEADER_SIZE);
  Put16(file, MVE_VERSION);
  Put16(file, MVE_CHECK);
}

// The length word counts the body without the type and version bytes and has 16 bits, so a body
// must stay below 65536 bytes.
void MveWriter::Op(uint8_t type, uint8_t version, const std::vector<uint8_t>& body) {
  Put16(chunk, static_cast<uint32_t>(body.size()));
  chunk.push_back(type);
  chunk.push_back(version);
  chunk.insert(chunk.end(), body.begin(), body.end());
}

void MveWriter::EndChunk(bool last) {
  // The closing opcode belongs to the chunk and must go in before the size is taken: a chunk with
  // nothing else in it has size 4.
  Op(last ? MVE_OP_END_OF_STREAM : MVE_OP_END_OF_CHUNK, 0, {});
  Put16(file, static_cast<uint32_t>(chunk.size()));
  Put16(file, 0);
  file.insert(file.end(), chunk.begin(), chunk.end());
  chunk.clear();
  // The player reads each chunk with the header of the next: the last one gets an empty one.
  if (last) Put32(file, 0);
}

namespace {

// Gathers the block into 64 consecutive bytes so that memcmp can compare it whole. With pitch 32,
// block (2, 1) starts at 8 * 32 + 16 = 272.
void ReadBlock(const uint8_t* f, int pitch, int bx, int by, uint8_t* out) {
  for (int r = 0; r < 8; ++r) std::memcpy(out + r * 8, f + (by * 8 + r) * pitch + bx * 8, 8);
}

}  // namespace

void EncodeFrame8(const uint8_t* frame, const uint8_t* shown, uint8_t* older, int widthBlocks,
                  int heightBlocks, std::vector<uint8_t>* map, std::vector<uint8_t>* data) {
  const int pitch = widthBlocks * 8;
  map->clear();
  data->clear();
  std::vector<uint8_t> nibbles;
  for (int by = 0; by < heightBlocks; ++by)
    for (int bx = 0; bx < widthBlocks; ++bx) {
      uint8_t want[64], last[64], old[64];
      ReadBlock(frame, pitch, bx, by, want);
      ReadBlock(shown, pitch, bx, by, last);
      ReadBlock(older, pitch, bx, by, old);
      if (std::memcmp(want, last, 64) == 0) {
        nibbles.push_back(0);
        continue;
      }
      // The new picture is drawn over the older buffer, so a block that already matches there
      // needs no data.
      if (std::memcmp(want, old, 64) == 0) {
        nibbles.push_back(1);
        continue;
      }
      uint8_t colours[4];
      int n = 0;
      bool many = false;
      // Collects the distinct colours; a fifth one ends the scan and forces raw pixels.
      for (uint8_t p : want) {
        if (std::find(colours, colours + n, p) != colours + n) continue;
        if (n == 4) {
          many = true;
          break;
        }
        colours[n++] = p;
      }
      for (int i = 1; i < n && !many; ++i)  // ascending, so that P0 <= P1 (and P2 <= P3)
        for (int j = i; j > 0 && colours[j - 1] > colours[j]; --j) std::swap(colours[j - 1], colours[j]);
      if (many) {
        nibbles.push_back(11);
        data->insert(data->end(), want, want + 64);
      } else if (n == 1) {
        nibbles.push_back(14);
        data->push_back(colours[0]);
      } else if (n == 2) {
        nibbles.push_back(7);
        data->push_back(colours[0]);
        data->push_back(colours[1]);
        // One byte per row, leftmost pixel in the lowest bit: the second colour in columns 0 and 3
        // gives 1 + 8 = 9.
        for (int r = 0; r < 8; ++r) {
          uint8_t bits = 0;
          for (int c = 0; c < 8; ++c)
            if (want[r * 8 + c] == colours[1]) bits |= static_cast<uint8_t>(1 << c);
          data->push_back(bits);
        }
      } else {
        // The search below stops at the first match, so the doubled entry 3 is not selected.
        if (n == 3) colours[3] = colours[2];  // P2 <= P3 keeps the per-pixel form
        nibbles.push_back(9);
        data->insert(data->end(), colours, colours + 4);
        for (int i = 0; i < 64; i += 4) {
          uint8_t b = 0;
          for (int k = 0; k < 4; ++k) {
            int sel = static_cast<int>(std::find(colours, colours + 4, want[i + k]) - colours);
            // The first pixel takes the lowest two bits: selectors 1, 0, 2, 3 give 1 + 0 + 32 +
            // 192 = 225.
            b |= static_cast<uint8_t>(sel << (2 * k));
          }
          data->push_back(b);
        }
      }
    }
  for (size_t i = 0; i < nibbles.size(); i += 2) {
    // An odd block count is padded with code 1, which takes no data.
    uint8_t hi = i + 1 < nibbles.size() ? nibbles[i + 1] : 1;
    map->push_back(static_cast<uint8_t>(nibbles[i] | hi << 4));
  }
  // What the decoder holds after this frame (the swapped-in buffer, now current).
  std::vector<uint8_t> shownCopy(shown, shown + static_cast<size_t>(pitch) * heightBlocks * 8);
  // Running the decoder itself keeps `older` equal to its output; the copy keeps it off the
  // caller's const `shown`.
  MveFrames frames{older, shownCopy.data(), pitch, widthBlocks, heightBlocks, 1, 0};
  MveArea area{};
  MveDecodeFrame8(frames, map->data(), map->size(), data->data(), data->size(), 0, 0, widthBlocks,
                  heightBlocks, &area);
}

std::vector<uint8_t> EncodeDpcmMono(std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  if (samples.empty()) return out;
  // The predictor follows the decoded values instead of the input, so rounding errors don't add
  // up. 100 samples give 2 + 99 = 101 bytes.
  int predictor = samples[0];
  Put16(out, static_cast<uint16_t>(samples[0]));
  for (size_t i = 1; i < samples.size(); ++i) {
    int best = 0, bestError = 1 << 30;
    for (int code = 0; code < 256; ++code) {
      int v = predictor + dpcmDeltaTable[code];
      if (v < -32768 || v > 32767) continue;  // no wrap-around
      int e = std::abs(v - samples[i]);
      // On equal errors the lowest code wins.
      if (e < bestError) {
        bestError = e;
        best = code;
      }
    }
    predictor += dpcmDeltaTable[best];
    samples[i] = static_cast<int16_t>(predictor);
    out.push_back(static_cast<uint8_t>(best));
  }
  return out;
}
