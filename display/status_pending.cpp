// Services of the status panel, fonts and images that are declared but not built yet.
// Each does nothing or reports failure; they leave as the real ones land.
#include "display/bmp_image.h"
#include "display/font.h"
#include "display/status.h"




