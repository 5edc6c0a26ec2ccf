// The system's own pixel writers for 1- and 2-byte pixels, the viewport's row table and the
// fill-method choice.
#include "display/pixel_ops.h"
#include "display/display_local.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "display/ddraw.h"
#include "display/display_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

// Writes pixels straight into viewport memory through a table of row addresses. BuildScanLineTable
// publishes that table in displayState, and InstallPixelOps puts the 1-byte or 2-byte set of
// writers into displayState.pixelOps. The writers clip against viewportWidth and scanLineCount
// before touching memory, so nothing is drawn until the table has been built with a non-null first
// row. Separately, ChooseFillMethod times two ways of clearing memory and leaves its choice in
// fillMethod, which RndBufferSetup passes on to the renderer plug-in.
int fillMethod = 0;

namespace {

// Owns the memory behind displayState.scanLines. A resize can move it, so the pointer has to be
// published again after every rebuild.
std::vector<uint8_t*> scanLineStore;
constexpr int kAlignedRowMin8 = 6;   // 1-byte rows this wide or wider use aligned stores
constexpr int kAlignedRowMin16 = 5;  // 2-byte fills this wide or wider use 32-bit pairs
constexpr int kFillPasses = 4;

// Clamps a rectangle to the viewport rows and columns that exist; false when nothing is left.
bool ClampRect(const PixelRect& r, int* x0, int* y0, int* x1, int* y1) {
  *x0 = std::max(r.x, 0);
  *y0 = std::max(r.y, 0);
  *x1 = std::min(r.x + r.width, displayState.viewportWidth);
  *y1 = std::min(r.y + r.height, displayState.scanLineCount);
  // Without a row table the rectangle counts as empty, so callers may index scanLines freely once
  // this returns true.
  return *x0 < *x1 && *y0 < *y1 && displayState.scanLines;
}

inline bool PointInside(int x, int y) {
  return displayState.scanLines && x >= 0 && y >= 0 && x < displayState.viewportWidth && y < displayState.scanLineCount;
}

// memcpy keeps the store valid at an odd address and free of aliasing trouble.
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// One row of 1-byte pixels from `source`: bytes until 2-aligned, one word until 4-aligned,
// then 32-bit words, then the rest.
void CopyRow8(uint8_t* dst, const uint8_t* src, int count) {
  if (count < kAlignedRowMin8) {
    std::memcpy(dst, src, size_t(count));
    return;
  }
  // A row of 11 bytes whose address ends in 1 goes out as one byte, one word and two 32-bit words:
  // 1 + 2 + 8 = 11, with no tail.
  while ((reinterpret_cast<uintptr_t>(dst) & 1) && count > 0) {
    *dst++ = *src++;
    --count;
  }
  if ((reinterpret_cast<uintptr_t>(dst) & 2) && count >= 2) {
    uint16_t w;
    // Only the destination gets aligned; the source can sit at any offset, so it is read through
    // memcpy.
    std::memcpy(&w, src, 2);
    Store16(dst, w);
    dst += 2;
    src += 2;
    count -= 2;
  }
  while (count >= 4) {
    uint32_t w;
    std::memcpy(&w, src, 4);
    Store32(dst, w);
    dst += 4;
    src += 4;
    count -= 4;
  }
  while (count-- > 0) *dst++ = *src++;
}

void FillRow8(uint8_t* dst, uint8_t value, int count) {
  if (count < kAlignedRowMin8) {
    std::memset(dst, value, size_t(count));
    return;
  }
  while ((reinterpret_cast<uintptr_t>(dst) & 1) && count > 0) {
    *dst++ = value;
    --count;
  }
  if ((reinterpret_cast<uintptr_t>(dst) & 2) && count >= 2) {
    // The multiplication repeats the byte in each position: 0x3C becomes 0x3C3C here and
    // 0x3C3C3C3C below.
    Store16(dst, uint16_t(value * 0x0101u));
    dst += 2;
    count -= 2;
  }
  const uint32_t quad = value * 0x01010101u;
  while (count >= 4) {
    Store32(dst, quad);
    dst += 4;
    count -= 4;
  }
  while (count-- > 0) *dst++ = value;
}

void FillRow16(uint8_t* dst, uint16_t value, int count) {
  if (count >= kAlignedRowMin16) {
    // One single pixel moves a row that starts two bytes past a 4-byte boundary onto that
    // boundary, so that the pairs below are stored aligned.
    if (reinterpret_cast<uintptr_t>(dst) & 2) {
      Store16(dst, value);
      dst += 2;
      --count;
    }
    const uint32_t pair = value | (uint32_t(value) << 16);
    while (count >= 2) {
      Store32(dst, pair);
      dst += 4;
      count -= 2;
    }
  }
  while (count-- > 0) {
    Store16(dst, value);
    dst += 2;
  }
}

void CopyRect8(const uint8_t* source, const PixelRect& r, int stride, const uint32_t*) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1)) return;
  // The source start moves by as much as the clamp cut off: with r.x = -3, x0 is 0 and copying
  // begins three bytes into each source row.
  for (int y = y0; y < y1; ++y)
    CopyRow8(displayState.scanLines[y] + x0, source + size_t(y - r.y) * stride + (x0 - r.x), x1 - x0);
}

// The source still has one byte per pixel; each byte indexes lookup, and the low 16 bits of the
// entry are stored. A null lookup draws nothing.
void CopyRect16(const uint8_t* source, const PixelRect& r, int stride, const uint32_t* lookup) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1) || !lookup) return;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = source + size_t(y - r.y) * stride + (x0 - r.x);
    uint8_t* dst = displayState.scanLines[y] + x0 * 2;
    for (int x = x0; x < x1; ++x, dst += 2) Store16(dst, uint16_t(lookup[*src++]));
  }
}

void MaskedFill8(const uint8_t* mask, const PixelRect& r, uint32_t colour) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1)) return;
  for (int y = y0; y < y1; ++y) {
    // Mask rows are packed at the full r.width, not the clamped width, so a rectangle cut at the
    // edge still steps over whole mask rows.
    const uint8_t* m = mask + size_t(y - r.y) * r.width + (x0 - r.x);
    for (int x = x0; x < x1; ++x, ++m)
      if (*m) displayState.scanLines[y][x] = uint8_t(colour);
  }
}

void MaskedFill16(const uint8_t* mask, const PixelRect& r, uint32_t colour) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1)) return;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* m = mask + size_t(y - r.y) * r.width + (x0 - r.x);
    for (int x = x0; x < x1; ++x, ++m)
      if (*m) Store16(displayState.scanLines[y] + x * 2, uint16_t(colour));
  }
}

void Plot8(const PixelPoint& p, uint32_t colour) {
  if (PointInside(p.x, p.y)) displayState.scanLines[p.y][p.x] = uint8_t(colour);
}
void Plot16(const PixelPoint& p, uint32_t colour) {
  if (PointInside(p.x, p.y)) Store16(displayState.scanLines[p.y] + p.x * 2, uint16_t(colour));
}
void PlotList8(const PixelPoint* points, const uint32_t* colours, int count) {
  for (int i = 0; i < count; ++i) Plot8(points[i], colours[i]);
}
void PlotList16(const PixelPoint* points, const uint32_t* colours, int count) {
  for (int i = 0; i < count; ++i) Plot16(points[i], colours[i]);
}

void FillRect8(const PixelRect& r, int index) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1)) return;
  // The mask keeps the index within 256 palette entries, so 256 wraps to entry 0.
  for (int y = y0; y < y1; ++y) FillRow8(displayState.scanLines[y] + x0, uint8_t(displayState.colorTable[index & 255]), x1 - x0);
}
void FillRect16(const PixelRect& r, int index) {
  int x0, y0, x1, y1;
  if (!ClampRect(r, &x0, &y0, &x1, &y1)) return;
  for (int y = y0; y < y1; ++y) FillRow16(displayState.scanLines[y] + x0 * 2, uint16_t(displayState.colorTable[index & 255]), x1 - x0);
}

uint32_t TimeStamp() {
#if defined(__x86_64__) || defined(__i386__)
  // The low 32 bits are enough because only differences are used, and unsigned subtraction stays
  // right across a single wrap.
  return uint32_t(__rdtsc());
#else
  return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

}  // namespace

// Depths other than 1 and 2 bytes leave the previously installed set in place.
void InstallPixelOps(int bytesPerPixel, uint32_t, uint32_t, uint32_t) {
  if (bytesPerPixel == 1)
    displayState.pixelOps = PixelOps{CopyRect8, MaskedFill8, Plot8, PlotList8, FillRect8};
  else if (bytesPerPixel == 2)
    displayState.pixelOps = PixelOps{CopyRect16, MaskedFill16, Plot16, PlotList16, FillRect16};
}

void BuildScanLineTable(int pitch, int rowCount, uint8_t* first) {
  // One entry is kept even for zero rows, so scanLines is never null after a build; scanLineCount
  // carries the real limit.
  int rows = std::max(rowCount, 1);
  scanLineStore.resize(size_t(rows));
  for (int i = 0; i < rows; ++i)
    scanLineStore[size_t(i)] = reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(first) + intptr_t(i) * pitch);
  displayState.scanLines = scanLineStore.data();
  // A null first row sets the count to 0, which makes the clipping tests reject every row although
  // the table has entries.
  displayState.scanLineCount = first ? std::max(rowCount, 0) : 0;
}

// Each pass after the first votes for 8-byte stores only if the 4-byte time exceeds one and a half
// times the 8-byte time. With eight = 100, four = 160 adds 1, while four = 150 subtracts 1.
int FillMethodVote(const uint32_t fourByte[], const uint32_t eightByte[], int passes) {
  int vote = 0;
  for (int pass = 1; pass < passes; ++pass) {
    int32_t four = int32_t(fourByte[pass]), eight = int32_t(eightByte[pass]);
    vote += four > eight + eight / 2 ? 1 : -1;
  }
  return vote;
}

// The scratch block must hold 256 bytes and be aligned for double; both loops clear all of it (64
// x 4 and 32 x 8), so its contents are lost.
int ChooseFillMethod(uint8_t* scratch) {
  uint32_t four[kFillPasses], eight[kFillPasses];
  for (int pass = 0; pass < kFillPasses; ++pass) {
    uint32_t t0 = TimeStamp();
    // volatile stops the compiler from dropping or merging the stores that are being timed.
    volatile uint32_t* words = reinterpret_cast<volatile uint32_t*>(scratch);
    for (int i = 0; i < 64; ++i) words[i] = 0;
    uint32_t t1 = TimeStamp();
    volatile double* doubles = reinterpret_cast<volatile double*>(scratch);
    for (int i = 0; i < 32; ++i) doubles[i] = 0.0;
    uint32_t t2 = TimeStamp();
    four[pass] = t1 - t0;
    eight[pass] = t2 - t1;
  }
  int vote = FillMethodVote(four, eight, kFillPasses);
  // Three passes vote, so the sum is odd and a tie cannot occur here.
  fillMethod = vote >= 0 ? 1 : 0;
  return vote;
}

// The drawing passes keep the platform's default floating-point mode: no control-word changes.
void InitRasterTables() {}
void SetDrawingPrecision() {}
void RestoreDefaultPrecision() {}
