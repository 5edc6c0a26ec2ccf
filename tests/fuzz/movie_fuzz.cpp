// Fuzz target of the movie reader and decoders: any file either is refused or plays to an end
// code within a bounded number of steps, without reading or writing outside its buffers.
#include <cstdint>
#include <cstring>

#include "media/movie_player.h"
#include "platform/ddraw/ddraw_device.h"

namespace {

struct MemoryFile {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int ReadMemory(void* file, void* buffer, uint32_t size) {
  auto* f = static_cast<MemoryFile*>(file);
  if (f->size - f->pos < size) return 0;
  std::memcpy(buffer, f->data + f->pos, size);
  f->pos += size;
  return 1;
}

uint32_t now = 0;
uint32_t Clock() { return now; }
void Idle() { now += 5; }

void* Alloc(size_t n) { return ::operator new(n); }
void Free(void* p) { ::operator delete(p); }

constexpr int kMaxSteps = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DDObject* dd = [] {
    DDObject* o = nullptr;
    DDCreateObject(&o);
    return o;
  }();
  mveClock = Clock;
  mveIdle = Idle;
  MveSetMemoryCallbacks(Alloc, Free);
  MveSetReadCallback(ReadMemory);
  MveSetDrawDevice(dd);
  MveSetSoundDevice(nullptr);
  MveSetShowFrameCallback(nullptr);
  MveSetPaletteCallback(nullptr);
  MveSetScreenGeometry(640, 480, 480, nullptr, 0, 0, nullptr, 0, 1);
  MemoryFile file{data, size, 0};
  if (MveOpen(&file, -1, -1, 0) == MVE_OK)
    for (int i = 0; i < kMaxSteps && MvePlayStep() == MVE_OK; ++i) {
    }
  MveClose();
  return 0;
}
