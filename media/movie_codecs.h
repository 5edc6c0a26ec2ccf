#pragma once
// The movie decoders: DPCM sound and the 8 x 8 block picture codings, writing the current
// frame and reading the previous one. The frame data is checked against its bounds: a block
// whose parameters run past the data, or a copy that would read outside the frame, makes the
// decoder return 0 (the frame is damaged).
#include <cstddef>
#include <cstdint>

extern const int16_t dpcmDeltaTable[256];

struct MveMotion {
  int8_t x, y;
};
extern const MveMotion nearMotionTable[256];
extern const MveMotion farMotionTable[256];

// The two frame surfaces as the decoders see them: rows `pitch` bytes apart (the same for
// both), widthBlocks x 8 pixels across, heightBlocks x 8 x interleave rows down.
struct MveFrames {
  uint8_t* current;
  uint8_t* previous;
  int pitch;
  int widthBlocks;
  int heightBlocks;
  int interleave;
  int trueColour;  // pixels of 2 bytes (RGB 5-5-5)
};

// Changed area of the last decoded frame: pixels, horizontally bytes in true colour.
struct MveArea {
  int x, y, width, height;
};

// Write count samples (mono) or sample pairs (stereo) and return the predictor(s) that the
// next part of the same frame continues with.
int16_t MveDpcmMono(int16_t* dst, const uint8_t* src, int count, int16_t predictor);
void MveDpcmStereo(int16_t* dst, const uint8_t* src, int count, int16_t predictors[2]);

// The main block coding. x, y, width and height in blocks give the area decoded. 1 when
// decoded, 0 for damaged data (the frame is then partly written).
int MveDecodeFrame8(const MveFrames& frames, const uint8_t* decodingMap, size_t mapBytes,
                    const uint8_t* data, size_t dataBytes, int x, int y, int width, int height,
                    MveArea* changed);
int MveDecodeFrame16(const MveFrames& frames, const uint8_t* decodingMap, size_t mapBytes,
                     const uint8_t* data, size_t dataBytes, int x, int y, int width, int height,
                     MveArea* changed);
// The older coding by block copy offsets, over all blocks or through a skip map.
int MveDecodeMapFrame(const MveFrames& frames, const uint8_t* data, size_t dataBytes,
                      MveArea* changed);
int MveDecodeSkipFrame(const MveFrames& frames, const uint8_t* skipMap, size_t skipBytes,
                       const uint8_t* data, size_t dataBytes, MveArea* changed);
