/*
 * Converts values to little-endian bytes and back through a buffer pointer and a position that
 * moves on by the width of each field. Nothing in the stream names a field, so a reader must make
 * the same sequence of calls as the writer did. Neither type checks bounds or owns the buffer: the
 * caller provides enough room and checks lengths first. The At functions read at a given offset
 * and leave no position changed.
 */
#pragma once
// Little-endian writing and reading of remote payloads, field by field.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/bytes/byte_order.h"

struct WireWriter {
  uint8_t* p;
  int pos;
  void U8(uint8_t v) { p[pos++] = v; }
  void I16(int16_t v) {
    PutLe16(p + pos, uint16_t(v));
    pos += 2;
  }
  void I32(int32_t v) {
    PutLe32(p + pos, uint32_t(v));
    pos += 4;
  }
  void F64(double v) {
    PutLeDouble(p + pos, v);
    pos += 8;
  }
  void F32(double v) {
    float f = static_cast<float>(v);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLe32(p + pos, bits);
    pos += 4;
  }
  void Bytes(const void* src, int n) {
    std::memcpy(p + pos, src, size_t(n));
    pos += n;
  }
  void Zeros(int n) {
    std::memset(p + pos, 0, size_t(n));
    pos += n;
  }
};

struct WireReader {
  const uint8_t* p;
  int pos;
  uint8_t U8() { return p[pos++]; }
  int16_t I16() {
    int16_t v = int16_t(GetLe16(p + pos));
    pos += 2;
    return v;
  }
  int32_t I32() {
    int32_t v = int32_t(GetLe32(p + pos));
    pos += 4;
    return v;
  }
  double F64() {
    double v = GetLeDouble(p + pos);
    pos += 8;
    return v;
  }
  double F32() {
    uint32_t bits = GetLe32(p + pos);
    pos += 4;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f);
  }
  void Skip(int n) { pos += n; }
};

// Reads without moving, for the checks.
inline double WireF64At(const uint8_t* p, int at) { return GetLeDouble(p + at); }
inline double WireF32At(const uint8_t* p, int at) {
  uint32_t bits = GetLe32(p + at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return double(f);
}
// Accepts exactly one of the six lowest bits: 4 passes, while 0, 3 and 64 fail.
inline bool WireIsPhase(uint8_t v) { return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32; }
