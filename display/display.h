#pragma once
// Public face of display: what other subsystems may use. Each concern header is included here.
#include "display/bmp_image.h"
#include "display/font.h"
#include "display/status.h"
#include "display/ddraw.h"
#include "display/gfx.h"
