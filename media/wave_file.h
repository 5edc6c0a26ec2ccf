#pragma once
// WAVE images: the RIFF walk that finds a recording's format and samples, and the
// look-up of the game's WAVE resources by their numeric id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sound/sound_device.h"

constexpr uint32_t WAVE_MIN_FMT_BYTES = 14;

// Finds the first "fmt " and "data" chunks of the image. Any output may be null and is then
// not looked for; 1 as soon as everything asked for is found, 0 for an image that is not
// RIFF WAVE, a chunk that runs past the image, or a "fmt " chunk too short.
int DSParseWave(const uint8_t* image, size_t imageBytes, SndFormat* format,
                const uint8_t** samples, uint32_t* sampleBytes);

// The WAVE resource `waveId` of the game (the file "<id>.wav" of the sound folder), parsed.
// The samples stay valid until FreeWaveResources. 0 when it is missing or malformed.
int FindWaveResource(int waveId, SndFormat* format, const uint8_t** samples,
                     uint32_t* sampleBytes);
void FreeWaveResources();

// Where the WAVE resources are read from; empty (the default) looks in "data/sounds" of the
// install folder, then of the executable's folder, then of the current folder. It frees what was loaded, so it is set
// while no sound object exists (before DSInitSounds or after DSTerm).
void SetWaveResourceFolder(const std::string& folder);
