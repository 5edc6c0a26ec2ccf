#pragma once

#include <cstdint>
#include <string>

#include "media/cd_audio.h"
#include "media/movies.h"
#include "media/sound_effects.h"
#include "media/sound_objects.h"
#include "media/sound_queue.h"

// Sound devices, CD music and movie paths. Written by the game thread only; the window thread reads
// it only while the game thread is parked.
struct MediaState {
  int cdDeviceId = -1;  // -1 while closed
  int cdTrack = 1;  // current track, initially 1
  int cdTrackCount = 0;
  uint32_t cdTrackLength = 0;  // minutes, seconds, frames in the low three bytes
  int cdPlayState = CD_STATE_NONE;
  int cdPauseReasons = 0;
  uint32_t cdSavedPosition = 0;  // TMSF

  // The folder that holds "bzparlord/"; empty: the install folder's data folder.
  std::string mediaRoot{};
  std::string moviePath{};
  std::string positionFilePath{};
  int movieHasPositionF = 0;
  int movieVolume = 0;

  // Result of opening the sound device at start-up (0 when it opened).
  int32_t soundCreateResult = SND_OK;

  SndDevice* directSound = nullptr;
  SndBuffer* primarySoundBuffer = nullptr;
  SoundSlot* soundSlots[SOUND_SLOT_COUNT] = {};
  uint32_t soundMergeWindowMs = SOUND_MERGE_MIN_MS;

  uint8_t effectsOn = 0;  // the sound-effects preference
};
extern MediaState mediaState;
