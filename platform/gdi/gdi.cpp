// Device contexts over emulated surfaces. Glyphs are rasterised by Qt into a mask and written
// in the surface's own pixel format; rectangles and lines are plotted here, pixel-exact.
#include "platform/gdi/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw_device.h"

struct GdiFont {
  QFont font;
  int ascent = 0, descent = 0, averageWidth = 0;
};

struct GdiBrush {
  COLORREF colour;
  bool stock;
};

struct GdiPen {
  COLORREF colour;
  int width;
  bool stock;
};

namespace {

// The drawing attributes that GdiSaveDC copies as a whole. The pointers are borrowed, so a
// selected object must outlive its use here and in saved copies. Null means nothing was selected
// yet, and the drawing code falls back to the default font, white brush or black pen.
struct DCState {
  COLORREF text = 0;
  COLORREF back = 0xFFFFFF;
  int backMode = GDI_OPAQUE;
  uint32_t align = TA_LEFT | TA_TOP;
  GdiFont* font = nullptr;
  GdiBrush* brush = nullptr;
  GdiPen* pen = nullptr;
  int mapMode = GDI_MM_TEXT;
};

// Stock objects have static storage; the stock flag makes the delete functions leave them alone.
GdiPen blackPen{0x000000, 1, true};
GdiPen whitePen{0xFFFFFF, 1, true};
GdiBrush blackBrush{0x000000, true};
GdiBrush whiteBrush{0xFFFFFF, true};

void EnsureGuiApplication() {
  // Glyph rasterisation needs a GUI application; the program makes one at start, a test or
  // a tool may not have.
  if (QCoreApplication::instance()) return;
  // QApplication keeps references to argc and argv for its whole life, so they must be static.
  static int argc = 1;
  static char name[] = "bzparlor";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// Built on first use, because creating a font needs the GUI application. DCs without a selected
// font share it and GdiSelectFont can hand it out, so it must not be passed to GdiDeleteFont,
// which has no stock check.
GdiFont* DefaultFont() {
  static GdiFont* font = [] {
    GdiLogFont lf;
    lf.height = -11;
    std::strcpy(lf.faceName, "MS Sans Serif");
    return GdiCreateFontIndirect(lf);
  }();
  return font;
}

}  // namespace

// A view onto pixel memory that the surface owns. A measuring DC keeps memory null and its size 0,
// so Plot drops whatever is drawn on it.
struct GdiDC {
  DDSurface* surface = nullptr;
  uint8_t* memory = nullptr;
  int pitch = 0, width = 0, height = 0;
  DDPixelFormat format;
  DCState state;
  std::vector<DCState> saved;
  bool desktop = false;
};

namespace {

int Bytes(const GdiDC* dc) { return dc->format.bitCount == 8 ? 1 : 2; }

// Counts the zero bits below a channel mask: 0xF800 gives 11. The test for zero keeps an empty
// mask from looping forever.
int MaskShift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}
// Counts the set bits of a channel: 0x07E0 shifted down by 5 is 0x3F, which gives 6.
int MaskWidth(uint32_t mask) {
  mask >>= MaskShift(mask);
  int w = 0;
  while (mask & 1) {
    mask >>= 1;
    ++w;
  }
  return w;
}

// Keeps the top bits of each 8-bit component and moves them under its mask; masks may be at most 8
// bits wide. With 565 masks, (255, 128, 0) becomes 31 << 11 | 32 << 5 | 0, which is 0xFC00.
uint32_t PackRGB(const DDPixelFormat& f, int r, int g, int b) {
  auto channel = [](int v, uint32_t mask) {
    int w = MaskWidth(mask);
    return (uint32_t(v) >> (8 - w)) << MaskShift(mask);
  };
  return channel(r, f.redMask) | channel(g, f.greenMask) | channel(b, f.blueMask);
}

// The pixel value of a colour on this DC.
uint32_t PixelOf(const GdiDC* dc, COLORREF c) {
  int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
  // The high byte tells how to read the colour: 0 is plain RGB, 1 a palette index in the low byte,
  // 2 palette-relative RGB. It only matters on 8-bit surfaces.
  int kind = c >> 24;
  if (dc->format.bitCount != 8) return PackRGB(dc->format, r, g, b);
  if (kind == 1) return c & 255;
  DDPaletteEntry entries[256] = {};
  DDPalette* palette = dc->surface ? DDSurfGetPalette(dc->surface) : nullptr;
  if (!palette) return 0;
  DDPaletteGetEntries(palette, 0, 256, entries);
  int best = 0;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 256; ++i) {
    // A plain RGB colour maps to the reserved system colours; a palette-relative one to any.
    if (kind == 0 && i >= 10 && i <= 245) continue;
    long dr = entries[i].red - r, dg = entries[i].green - g, db = entries[i].blue - b;
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index when two entries are equally near.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return uint32_t(best);
}

// The bounds test here is what lets the line, outline and blit code pass coordinates outside the
// surface.
inline void Plot(GdiDC* dc, int x, int y, uint32_t v) {
  if (!dc->memory || x < 0 || y < 0 || x >= dc->width || y >= dc->height) return;
  uint8_t* p = dc->memory + size_t(y) * dc->pitch + size_t(x) * Bytes(dc);
  if (Bytes(dc) == 1) {
    *p = uint8_t(v);
  } else {
    // memcpy writes the two bytes without assuming that the byte pointer is aligned for a 16-bit
    // store.
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  }
}

// Right and bottom are exclusive. Clipping first keeps the loops short for huge boxes, and an
// empty or inverted box draws nothing.
void FillBox(GdiDC* dc, int left, int top, int right, int bottom, uint32_t v) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, dc->width);
  bottom = std::min(bottom, dc->height);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) Plot(dc, x, y, v);
}

GdiFont* CurrentFont(GdiDC* dc) { return dc->state.font ? dc->state.font : DefaultFont(); }

// One byte is one Latin-1 character, and the length is explicit, so the text needs no terminating
// zero.
int TextWidth(GdiFont* font, const char* text, int length) {
  EnsureGuiApplication();
  QFontMetrics m(font->font);
  return m.horizontalAdvance(QString::fromLatin1(text, length));
}

// Draws the text with its cell's top-left at (left, top), clipped to clip.
void DrawGlyphs(GdiDC* dc, GdiFont* font, int left, int top, const char* text, int length, uint32_t pixel,
                const GdiRect& clip) {
  int width = TextWidth(font, text, length);
  int height = font->ascent + font->descent;
  if (width <= 0 || height <= 0) return;
  // The mask is as wide as the text's advance, so any part of a glyph that overhangs the cell is
  // cut off.
  QImage mask(width, height, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    // The painter's block ends before the mask is read, so that painting is finished by then.
    QPainter p(&mask);
    p.setFont(font->font);
    p.setPen(Qt::white);
    // Qt takes the baseline as y; passing the ascent puts the top of the cell on mask row 0.
    p.drawText(0, font->ascent, QString::fromLatin1(text, length));
  }
  for (int y = 0; y < height; ++y) {
    int sy = top + y;
    if (sy < clip.top || sy >= clip.bottom) continue;
    const uchar* row = mask.constScanLine(y);
    for (int x = 0; x < width; ++x) {
      int sx = left + x;
      if (sx < clip.left || sx >= clip.right) continue;
      // A pixel is either fully set or left alone; glyph edges are not blended with the
      // background.
      if (row[x] >= 128) Plot(dc, sx, sy, pixel);
    }
  }
}

// The cell's top-left corner for a reference point under the DC's alignment.
void CellOrigin(GdiDC* dc, GdiFont* font, int x, int y, int width, int* left, int* top) {
  // TA_CENTER contains the TA_RIGHT bit and TA_BASELINE contains the TA_BOTTOM bit, so the wider
  // flag must be compared in full and tested first. Centred text 9 pixels wide at x = 100 starts
  // at 100 - 4 = 96; on baseline y = 50 with ascent 11, the cell starts at 39.
  uint32_t a = dc->state.align;
  if ((a & TA_CENTER) == TA_CENTER)
    *left = x - width / 2;
  else if (a & TA_RIGHT)
    *left = x - width;
  else
    *left = x;
  if ((a & TA_BASELINE) == TA_BASELINE)
    *top = y - font->ascent;
  else if (a & TA_BOTTOM)
    *top = y - (font->ascent + font->descent);
  else
    *top = y;
}

// Bresenham's line in any direction, leaving out the end point; equal end points plot nothing.
// From (0,0) to (3,1), dx = 3, dy = -1 and err starts at 2; the pixels are (0,0), (1,0) and (2,1).
void LineNoEnd(GdiDC* dc, int x0, int y0, int x1, int y1, uint32_t v) {
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    Plot(dc, x0, y0, v);
    // Both tests use this one value, so a single step can move in x and y together.
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

GdiDC* NewDC(DDSurface* surface, const DDSurfaceDesc& desc) {
  auto* dc = new GdiDC;
  dc->surface = surface;
  dc->memory = static_cast<uint8_t*>(desc.surface);
  dc->pitch = desc.pitch;
  dc->width = desc.width;
  dc->height = desc.height;
  dc->format = desc.pixelFormat;
  return dc;
}

}  // namespace

int GdiGetSurfaceDC(DDSurface* surface, GdiDC** out) {
  *out = nullptr;
  DDSurfaceDesc desc;
  int hr = DDSurfBeginDC(surface, &desc);
  if (hr != DD_OK) return hr;
  *out = NewDC(surface, desc);
  return DD_OK;
}

// A DC of another surface is refused and stays alive. Otherwise it is deleted even when ending it
// on the surface fails, so the caller must not use it again.
int GdiReleaseSurfaceDC(DDSurface* surface, GdiDC* dc) {
  if (!dc || dc->surface != surface) return DDERR_INVALIDPARAMS;
  int hr = DDSurfEndDC(surface);
  delete dc;
  return hr;
}

GdiDC* GdiCreateMeasureDC() {
  auto* dc = new GdiDC;
  dc->format.bitCount = DDCurrentDisplayBits() == 8 ? 8 : 16;
  return dc;
}

void GdiDeleteDC(GdiDC* dc) { delete dc; }

GdiDC* GdiGetDesktopDC() {
  // Held while the primary and its memory, size and format are read, and released on return,
  // before the caller draws.
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  DDSurface* primary = DDCurrentPrimary();
  GdiDC* dc;
  if (primary) {
    int pitch = 0;
    DDSurfaceDesc desc;
    desc.surface = DDSurfMemory(primary, &pitch);
    desc.pitch = pitch;
    DDSurfGetSize(primary, &desc.width, &desc.height);
    DDSurfGetPixelFormat(primary, &desc.pixelFormat);
    dc = NewDC(primary, desc);
  } else {
    // Without a primary surface the caller still gets a DC, one that can only measure.
    dc = GdiCreateMeasureDC();
  }
  dc->desktop = true;
  return dc;
}

void GdiReleaseDesktopDC(GdiDC* dc) {
  if (!dc) return;
  // A desktop DC was not opened with DDSurfBeginDC, so the surface is only marked as changed here,
  // not ended.
  if (dc->surface) DDSurfMarkChanged(dc->surface);
  delete dc;
}

int GdiRasterCaps(GdiDC* dc) {
  if (!dc) return 0;
  // A desktop DC reports the depth of the current display mode, which also works when it has no
  // surface.
  int bits = dc->desktop ? DDCurrentDisplayBits() : dc->format.bitCount;
  return GDI_RC_BITBLT | (bits == 8 ? GDI_RC_PALETTE : 0);
}

int GdiTechnology(GdiDC* dc) { return dc ? GDI_DT_RASDISPLAY : 0; }

int GdiSaveDC(GdiDC* dc) {
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return int(dc->saved.size());
}

int GdiRestoreDC(GdiDC* dc, int level) {
  if (!dc) return 0;
  // Negative levels count back from the newest: with three saved, -1 becomes 3 + 1 - 1 = 3 and -3
  // becomes 1.
  if (level < 0) level = int(dc->saved.size()) + 1 + level;
  if (level < 1 || level > int(dc->saved.size())) return 0;
  dc->state = dc->saved[size_t(level - 1)];
  // Drops the restored level and those above it, so each can be restored only once.
  dc->saved.resize(size_t(level - 1));
  return 1;
}

COLORREF GdiSetTextColor(GdiDC* dc, COLORREF colour) {
  // High bytes above 2 are refused, so CLR_INVALID can never be stored and later be mistaken for a
  // previous colour.
  if (!dc || (colour >> 24) > 2) return CLR_INVALID;
  COLORREF old = dc->state.text;
  dc->state.text = colour;
  return old;
}

COLORREF GdiSetBkColor(GdiDC* dc, COLORREF colour) {
  if (!dc || (colour >> 24) > 2) return CLR_INVALID;
  COLORREF old = dc->state.back;
  dc->state.back = colour;
  return old;
}

int GdiSetBkMode(GdiDC* dc, int mode) {
  if (!dc || (mode != GDI_OPAQUE && mode != GDI_TRANSPARENT)) return 0;
  int old = dc->state.backMode;
  dc->state.backMode = mode;
  return old;
}

uint32_t GdiSetTextAlign(GdiDC* dc, uint32_t align) {
  if (!dc) return 0xFFFFFFFF;
  uint32_t old = dc->state.align;
  dc->state.align = align;
  return old;
}

int GdiSetMapMode(GdiDC* dc, int mode) {
  if (!dc || mode != GDI_MM_TEXT) return 0;
  int old = dc->state.mapMode;
  dc->state.mapMode = mode;
  return old;
}

GdiFont* GdiSelectFont(GdiDC* dc, GdiFont* font) {
  if (!dc || !font) return nullptr;
  // Gives the default font when none was selected, so the caller can restore the old state by
  // selecting the result again.
  GdiFont* old = CurrentFont(dc);
  dc->state.font = font;
  return old;
}

GdiBrush* GdiSelectBrush(GdiDC* dc, GdiBrush* brush) {
  if (!dc || !brush) return nullptr;
  GdiBrush* old = dc->state.brush ? dc->state.brush : &whiteBrush;
  dc->state.brush = brush;
  return old;
}

GdiPen* GdiSelectPen(GdiDC* dc, GdiPen* pen) {
  if (!dc || !pen) return nullptr;
  GdiPen* old = dc->state.pen ? dc->state.pen : &blackPen;
  dc->state.pen = pen;
  return old;
}

GdiFont* GdiCreateFontIndirect(const GdiLogFont& lf) {
  EnsureGuiApplication();
  // One byte longer than the name field, so a name that fills all 32 bytes still ends in zero.
  char face[sizeof lf.faceName + 1] = {};
  std::memcpy(face, lf.faceName, sizeof lf.faceName);
  QString name = QString::fromLatin1(face);
  QString family = "Liberation Sans";
  if (name.contains("Times", Qt::CaseInsensitive) || name.contains("Serif", Qt::CaseInsensitive))
    family = "Liberation Serif";
  // Must follow the test above: "MS Sans Serif" also contains "Serif" and would otherwise stay
  // with the serif family.
  if (name.contains("Sans Serif", Qt::CaseInsensitive)) family = "Liberation Sans";
  if (name.contains("Courier", Qt::CaseInsensitive) || name.contains("Mono", Qt::CaseInsensitive))
    family = "Liberation Mono";
  auto* font = new GdiFont;
  font->font = QFont(family);
  font->font.setStyleStrategy(QFont::NoAntialias);
  font->font.setHintingPreference(QFont::PreferFullHinting);
  // A weight of 0 or less means normal, 400; others are held to the range 100 to 900.
  font->font.setWeight(QFont::Weight(std::clamp(lf.weight <= 0 ? 400 : lf.weight, 100, 900)));
  font->font.setItalic(lf.italic != 0);
  font->font.setUnderline(lf.underline != 0);
  font->font.setStrikeOut(lf.strikeOut != 0);
  int pixels = lf.height == 0 ? 13 : std::abs(lf.height);
  font->font.setPixelSize(std::clamp(pixels, 1, 512));
  if (lf.height > 0) {
    // A positive height is the whole cell: shrink the character height until the cell fits.
    for (int size = pixels; size > 1; --size) {
      // Tries one pixel less each time until ascent plus descent fits the height; if nothing fits,
      // size 2 remains.
      font->font.setPixelSize(size);
      QFontMetrics m(font->font);
      if (m.ascent() + m.descent() <= lf.height) break;
    }
  }
  // Measured after the final size is set; text placement and extents rely on these stored values.
  QFontMetrics m(font->font);
  font->ascent = m.ascent();
  font->descent = m.descent();
  font->averageWidth = m.averageCharWidth();
  return font;
}

void GdiDeleteFont(GdiFont* font) { delete font; }

void GdiGetFontMetrics(GdiFont* font, int* ascent, int* descent, int* averageWidth) {
  if (!font) font = DefaultFont();
  *ascent = font->ascent;
  *descent = font->descent;
  *averageWidth = font->averageWidth;
}

GdiBrush* GdiCreateSolidBrush(COLORREF colour) { return new GdiBrush{colour, false}; }
void GdiDeleteBrush(GdiBrush* brush) {
  if (brush && !brush->stock) delete brush;
}
GdiPen* GdiCreatePen(int width, COLORREF colour) { return new GdiPen{colour, std::max(width, 1), false}; }
void GdiDeletePen(GdiPen* pen) {
  if (pen && !pen->stock) delete pen;
}
GdiPen* GdiStockPen(int white) { return white ? &whitePen : &blackPen; }
GdiBrush* GdiStockBrush(int white) { return white ? &whiteBrush : &blackBrush; }

int GdiExtTextOut(GdiDC* dc, int x, int y, uint32_t options, const GdiRect* rect, const char* text, int length) {
  if (!dc || !text || length < 0) return 0;
  GdiFont* font = CurrentFont(dc);
  int width = TextWidth(font, text, length);
  int height = font->ascent + font->descent;
  int left = 0, top = 0;
  CellOrigin(dc, font, x, y, width, &left, &top);
  // An opaque rectangle replaces the fill behind the text cell and is painted even in transparent
  // mode. With length 0 this fills the rectangle and draws no text.
  if (rect && (options & ETO_OPAQUE))
    FillBox(dc, rect->left, rect->top, rect->right, rect->bottom, PixelOf(dc, dc->state.back));
  else if (dc->state.backMode == GDI_OPAQUE)
    FillBox(dc, left, top, left + width, top + height, PixelOf(dc, dc->state.back));
  GdiRect clip{0, 0, dc->width, dc->height};
  if (rect && (options & ETO_CLIPPED)) {
    clip.left = std::max(clip.left, rect->left);
    clip.top = std::max(clip.top, rect->top);
    clip.right = std::min(clip.right, rect->right);
    clip.bottom = std::min(clip.bottom, rect->bottom);
  }
  // Glyphs come after the background, which would otherwise cover them; a DC without memory skips
  // the rasterising.
  if (dc->memory) DrawGlyphs(dc, font, left, top, text, length, PixelOf(dc, dc->state.text), clip);
  return 1;
}

int GdiTextOut(GdiDC* dc, int x, int y, const char* text, int length) {
  return GdiExtTextOut(dc, x, y, 0, nullptr, text, length);
}

int GdiGetTextExtent(GdiDC* dc, const char* text, int length, GdiSize* size) {
  if (!dc || !text || !size || length < 0) return 0;
  GdiFont* font = CurrentFont(dc);
  size->cx = TextWidth(font, text, length);
  // The height comes from the font alone, so empty text has width 0 but full height.
  size->cy = font->ascent + font->descent;
  return 1;
}

int GdiRectangle(GdiDC* dc, int left, int top, int right, int bottom) {
  if (!dc) return 0;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  // An empty rectangle counts as success and draws nothing.
  if (right - left < 1 || bottom - top < 1) return 1;
  GdiBrush* brush = dc->state.brush ? dc->state.brush : &whiteBrush;
  GdiPen* pen = dc->state.pen ? dc->state.pen : &blackPen;
  // The fill stays one pixel inside the outline. For left 10 and right 14, the outline uses
  // columns 10 and 13 and the fill 11 and 12.
  FillBox(dc, left + 1, top + 1, right - 1, bottom - 1, PixelOf(dc, brush->colour));
  uint32_t p = PixelOf(dc, pen->colour);
  for (int x = left; x < right; ++x) {
    Plot(dc, x, top, p);
    Plot(dc, x, bottom - 1, p);
  }
  for (int y = top; y < bottom; ++y) {
    Plot(dc, left, y, p);
    Plot(dc, right - 1, y, p);
  }
  return 1;
}

int GdiPolyline(GdiDC* dc, const GdiPoint* points, int count) {
  if (!dc || !points || count < 2) return 0;
  GdiPen* pen = dc->state.pen ? dc->state.pen : &blackPen;
  uint32_t p = PixelOf(dc, pen->colour);
  // Each segment leaves out its end, which the next one plots as its start, so only the last point
  // of the whole line is missing.
  for (int i = 0; i + 1 < count; ++i) LineNoEnd(dc, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, p);
  return 1;
}

int GdiFillRect(GdiDC* dc, const GdiRect& rect, GdiBrush* brush) {
  if (!dc || !brush) return 0;
  FillBox(dc, rect.left, rect.top, rect.right, rect.bottom, PixelOf(dc, brush->colour));
  return 1;
}

int GdiBlit16(GdiDC* dc, int x, int y, int width, int height, const uint16_t* pixels, int stride) {
  if (!dc || !pixels || width < 0 || height < 0 || !dc->memory) return 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // The stride counts pixels, not bytes.
      uint16_t v = pixels[size_t(row) * stride + col];
      uint32_t out = v;
      if (dc->format.bitCount == 8) {
        // Widens 565 to 8 bits a channel, so 0xFFFF becomes (248, 252, 248). The palette-relative
        // mark lets the search use all 256 entries; it runs again for each pixel on the 8-bit
        // path.
        out = PixelOf(dc, 0x02000000 | GdiRGB((v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8));
      } else if (dc->format.greenMask == 0x03E0) {
        // For 555 surfaces, red and green move down one bit and the lowest green bit is dropped:
        // 0xFFFF becomes 0x7FFF.
        out = ((v >> 1) & 0x7FE0) | (v & 0x1F);
      }
      Plot(dc, x + col, y + row, out);
    }
  }
  return 1;
}
