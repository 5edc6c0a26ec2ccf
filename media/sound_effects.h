#pragma once
// Sound effects: 22 slots of short recordings, each played by slot number and volume.
#include <cstdint>

// Sound slots, by use. A family is chosen by the caller from the impact.
constexpr int SOUND_SLOT_COUNT = 22;
constexpr int SOUND_RACK = 0;
constexpr int SOUND_CLICK_FIRST = 1;    // 1..4 ball against ball, softest to hardest
constexpr int SOUND_CUE_STRIKE = 5;
constexpr int SOUND_CUSHION = 6;
constexpr int SOUND_POCKET_FIRST = 7;   // 7..12 pocket drops, slowest to fastest
constexpr int SOUND_MISCUE_LEVEL = 13;  // contact normal's vertical part from -0.6 to 0.6
constexpr int SOUND_MISCUE_LOW = 14;    // below -0.6
constexpr int SOUND_MISCUE_HIGH = 15;   // above 0.6
constexpr int SOUND_CUE_SLATE = 16;
constexpr int SOUND_LANDING_FIRST = 17; // 17..21 landings on the bed, softest to hardest

// Volumes are in hundredths of a decibel: 0 is the recording's level.
constexpr int SOUND_VOLUME_SILENT = -10000;

// The device result that means another application holds the sound device.
constexpr int32_t DSERR_ALLOCATED = static_cast<int32_t>(0x8878000Au);

// Opens the sound device and builds the 22 sound objects; 0 when there is no sound
// (the game then runs silent).
int DSInitSounds();
// Frees the sound objects and closes the device.
void DSTerm();
// Plays the slot once at that volume; 0 without sound or when the play failed.
int DSPlaySound(int slot, int volume);
// Every buffer of every slot to level x 25 - 2500 (level 100 gives 0); level 0 gives 0.
void DSSetMasterVolume(int level);
