#pragma once
// Our own movie encoder: writes movie files the game's movie library plays, with 8-bit block
// coded pictures and DPCM coded 16-bit sound.
#include <cstdint>
#include <vector>

// Builds the file: header, then chunks of opcodes.
struct MveWriter {
  std::vector<uint8_t> file;
  std::vector<uint8_t> chunk;

  MveWriter();
  void Op(uint8_t type, uint8_t version, const std::vector<uint8_t>& body);
  // Ends the chunk being built (with an end-of-chunk opcode unless `last`, which ends the
  // stream instead).
  void EndChunk(bool last = false);
};

void Put16(std::vector<uint8_t>& v, uint32_t x);
void Put32(std::vector<uint8_t>& v, uint32_t x);

// Encodes one 8-bit frame of widthBlocks x heightBlocks blocks (pixels row by row) against the
// two frames the decoder holds: `shown` (the last frame, which becomes the previous one after
// the buffer swap) and `older` (the one before, which the swap makes current). Fills the
// decoding map and the frame data; `older` is updated to what the decoder will hold.
void EncodeFrame8(const uint8_t* frame, const uint8_t* shown, uint8_t* older, int widthBlocks,
                  int heightBlocks, std::vector<uint8_t>* map, std::vector<uint8_t>* data);

// DPCM coding of mono 16-bit samples: the first sample as the predictor, then one delta code
// per sample; the decoder's output is put back into `samples`.
std::vector<uint8_t> EncodeDpcmMono(std::vector<int16_t>& samples);
