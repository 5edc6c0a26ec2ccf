// Drawing an image centred on the screen: the splash and title screens of the introduction.
#include "display/bmp_image.h"
#include "display/display_local.h"
#include "display/gfx.h"
#include "display/pixel_ops.h"
#include "host/host.h"
#include "display/display_state.h"
#include "host/host_state.h"

void DrawImageCentered(const BmpImage& image) {
  const int W = displayState.drawRect.width, H = displayState.drawRect.height;
  const int w = image.width, h = image.height;
  // Larger than the screen: cropped round the centre; smaller: centred on black.
  int x = (W - w) >> 1, y = (H - h) >> 1;
  int skipX = 0, skipY = 0, copyW = w, copyH = h;
  if (w > W) {
    skipX = -x;
    copyW = W;
    x = 0;
  }
  if (h > H) {
    skipY = -y;
    copyH = H;
    y = 0;
  }
  if (displayState.bitsPerPixel == 8 && image.colorCount > 0)
    DDSetPaletteEntries(0, image.colorCount, reinterpret_cast<const uint8_t(*)[3]>(ImagePaletteBytes(image)));
  DDClearScreen(SURF_BACK, 0, 0);
  if (!GfxGetSurface(SURF_BACK, 0)) return;
  if (!hostState.fAppActive) {
    GfxReleaseSurfaceNoShow();
    return;
  }
  if (image.pixels && copyW > 0 && copyH > 0 && displayState.pixelOps.copyRect) {
    const uint8_t* first = image.pixels + size_t(skipY) * size_t(w) + size_t(skipX);
    const uint32_t* lookup = displayState.bitsPerPixel == 8 ? displayState.colorTable : image.palette;
    displayState.pixelOps.copyRect(first, PixelRect{x, y, copyW, copyH}, w, lookup);
  }
  GfxReleaseSurface();
}
