// Placeholder until media provides it: without the movie front end no shot is tried from a movie.
#include "shell/missing_media.h"

__attribute__((weak)) uint8_t movieTryShotF = 0;
