#pragma once
// The CD music's pause reasons and its shutdown, now provided by media.
#include "media/cd_audio.h"
