#pragma once
// Public face of media: what other subsystems may use. Each concern header is included here.
#include "media/sound_effects.h"
#include "media/sound_queue.h"
#include "media/cd_audio.h"
#include "media/movies.h"
