#pragma once
// The movie library's own state, shared by its reader (movie_player.cpp) and its sound stream
// (movie_sound.cpp).
#include <cstddef>
#include <cstdint>

#include "media/movie_codecs.h"
#include "media/movie_player.h"

struct SndBuffer;

constexpr int MVE_SOUND_RING = 60;

struct MveLibrary {
  // Caller's callbacks and devices.
  MveAllocFn alloc;
  MveFreeFn free;
  MveReadFn read;
  MveShowFrameFn showFrame;
  MvePaletteFn setPalette;
  SndDevice* sound;
  DDObject* draw;
  int volume;
  int screenWidth, screenHeight;
  int allowTrueColour;
  int geometrySet;

  // The open movie.
  void* file;
  int openX, openY;
  uint32_t trackMask;
  int lastVideoMode;
  int playing, held;

  // Chunk buffer.
  uint8_t* chunk;
  size_t chunkCapacity;
  size_t chunkLength;
  size_t position;
  uint8_t nextHeader[4];
  const uint8_t* skipMap;
  size_t skipMapBytes;
  const uint8_t* decodingMap;
  size_t decodingMapBytes;

  // Frame timer: clock x 1000 + timerOffset is the time from the next deadline.
  int timerRunning;
  int64_t periodMicros;
  int64_t timerOffset;

  // Sound.
  SndBuffer* soundBuffer;
  uint32_t soundBytes;
  int stereo, bits16, compressed;
  uint32_t writePosition;
  uint32_t lastAudioLength;
  uint32_t ring[MVE_SOUND_RING];
  int ringRead, ringWrite;

  // Video.
  DDSurface* surfaces[2];
  int current;
  int widthBlocks, heightBlocks, interleave, trueColour;
  int rowBytes, frameHeight;
  uint8_t palette[256 * 3];
  MveArea changed;
  int frames, dropped;
  int dropNext, prevDropped;
  int pacedF;  // the frame being read has waited for its deadline already
};

extern MveLibrary mve;

int64_t MveNowMicros();
int64_t MveTimerRelative();
void MveRestartTimer(int64_t ahead);
void MveWaitFrame();
int MveCreateTimer(uint32_t rate, uint16_t subdivision);
void MveMakeGradient(const uint8_t* six);

int MveInitAudio(const uint8_t* body, uint16_t length, uint8_t version);
int MveQueueAudio(uint8_t type, const uint8_t* body, uint16_t length);
void MveSyncAudio();
void MveStopSound();
void MveReleaseSound();
