// Leaves, planes and the little-endian writer of the scene file.
#include "tools/scenegen/scene_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Collects a scene of leaves, polygons and BSP nodes in memory and serialises it. AddPolygon fills
// the leaf whose number AddLeaf returned, sharing vertices and normals inside that leaf, and
// AddNode links leaves and nodes into the tree. Write lays the scene out in a byte buffer and
// opens the file only when that has succeeded. WritePaletted replaces colours by palette entries
// in a copy and sends the copy through Write.
constexpr double kSameVertex = 1e-9;
constexpr double kSamePlane = 1e-9;

struct Bytes {
  std::vector<uint8_t> b;
  void U8(int v) { b.push_back(uint8_t(v)); }
  // Keeps the low 16 bits, low byte first. Negative values go out in two's complement: -2 becomes
  // 254, 255, which is how a node refers to leaf 2.
  void I16(int v) {
    U8(v & 255);
    U8((v >> 8) & 255);
  }
  void I32(int32_t v) {
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) U8(int((u >> (8 * i)) & 255));
  }
  void F64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int i = 0; i < 8; ++i) U8(int((u >> (8 * i)) & 255));
  }
  void Zero(int n) {
    for (int i = 0; i < n; ++i) U8(0);
  }
};

V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

int GenScene::AddLeaf(int kind) {
  GenLeaf leaf{};
  // Numbers are index + 1, so leaves must not be removed or reordered once a number is in use.
  // Starting at 1 also keeps a negated leaf number apart from node index 0.
  leaf.number = int(leaves.size()) + 1;
  leaf.kind = kind;
  leaves.push_back(leaf);
  return leaf.number;
}

void GenScene::AddPolygon(int number, const std::vector<V3>& points, uint32_t rgb, const V3& toward,
                          const std::vector<float>* uv, int slot, int variant) {
  GenLeaf& leaf = leaves[size_t(number - 1)];
  // Newell normal, turned toward the viewer side.
  V3 n{0, 0, 0};
  // Summing over the edges copes with corners in line. The unit square (0,1,0), (1,1,0), (1,1,1),
  // (0,1,1) gives (0, -2, 0): twice the area, pointing to negative y.
  for (size_t i = 0; i < points.size(); ++i) {
    const V3& a = points[i];
    const V3& b = points[(i + 1) % points.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  double len = std::sqrt(Dot(n, n));
  // A polygon without area is dropped and the leaf stays as it was. This also catches an empty
  // point list before the divisions by its size.
  if (len == 0) return;
  n = {n.x / len, n.y / len, n.z / len};
  V3 centre{0, 0, 0};
  for (const V3& p : points) centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
  centre = {centre.x / points.size(), centre.y / points.size(), centre.z / points.size()};
  std::vector<V3> pts = points;
  std::vector<float> uvs = uv ? *uv : std::vector<float>();
  if (Dot(n, Sub(toward, centre)) < 0) {
    n = {-n.x, -n.y, -n.z};
    // Keep the winding consistent with the facing.
    for (size_t i = 0, j = pts.size() - 1; i < j; ++i, --j) {
      std::swap(pts[i], pts[j]);
      // The u, v pairs move with their corners, or the texture would be attached to the wrong
      // ones.
      if (!uvs.empty()) {
        std::swap(uvs[2 * i], uvs[2 * j]);
        std::swap(uvs[2 * i + 1], uvs[2 * j + 1]);
      }
    }
  }
  // Start at the corner whose triangle with the next two is largest: the renderer decides the
  // facing from the first three vertices, which must not be nearly in line.
  {
    const size_t count = pts.size();
    size_t start = 0;
    double bestArea = -1;
    for (size_t i = 0; i < count; ++i) {
      const V3 a = Sub(pts[(i + 1) % count], pts[i]), b = Sub(pts[(i + 2) % count], pts[i]);
      const V3 c{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
      // Twice the triangle's area, signed against the face normal, so a triangle that turns the
      // wrong way at a concave corner comes out negative and loses.
      const double area = Dot(c, n);
      if (area > bestArea) {
        bestArea = area;
        start = i;
      }
    }
    std::vector<V3> rotated(count);
    std::vector<float> rotatedUv(uvs.size());
    for (size_t i = 0; i < count; ++i) {
      // Moving the start keeps the cyclic order, so winding and normal still agree.
      rotated[i] = pts[(start + i) % count];
      if (!uvs.empty()) {
        rotatedUv[2 * i] = uvs[2 * ((start + i) % count)];
        rotatedUv[2 * i + 1] = uvs[2 * ((start + i) % count) + 1];
      }
    }
    pts = rotated;
    uvs = rotatedUv;
  }
  GenPolygon poly{};
  int plane = -1;
  // Only the direction is shared: parallel faces at different distances use one normal and differ
  // in their offset, while opposite faces need two.
  for (size_t i = 0; i < leaf.normals.size(); ++i) {
    const V3& m = leaf.normals[i];
    if (std::fabs(m.x - n.x) < kSamePlane && std::fabs(m.y - n.y) < kSamePlane && std::fabs(m.z - n.z) < kSamePlane)
      plane = int(i);
  }
  if (plane < 0) {
    plane = int(leaf.normals.size());
    leaf.normals.push_back(n);
  }
  poly.plane = plane;
  for (const V3& p : pts) {
    int found = -1;
    for (size_t i = 0; i < leaf.vertices.size() && found < 0; ++i) {
      const V3& q = leaf.vertices[i];
      if (std::fabs(q.x - p.x) < kSameVertex && std::fabs(q.y - p.y) < kSameVertex && std::fabs(q.z - p.z) < kSameVertex)
        found = int(i);
    }
    if (found < 0) {
      found = int(leaf.vertices.size());
      leaf.vertices.push_back(p);
    }
    poly.indices.push_back(found);
  }
  // Taken after the normal's final flip, so that Dot(n, p) equals the offset for points on the
  // face: normal (0, -1, 0) at y = 1 gives -1.
  poly.offset = Dot(n, pts[0]);
  poly.rgb = rgb;
  // Write relies on this flag to read two texture values per corner, so a `uv` passed in must hold
  // a pair for each point.
  poly.material = uvs.empty() ? 0 : 1;
  poly.slot = slot;
  poly.variant = variant;
  poly.uv = uvs;
  leaf.polygons.push_back(poly);
}

// Children aren't checked here, so a node may be added first and linked once its child exists. The
// box stays zero.
int GenScene::AddNode(int kind, int splitType, double value, int first, int second) {
  GenNode n{};
  n.kind = kind;
  n.splitType = splitType;
  n.splitValue = value;
  n.first = first;
  n.second = second;
  nodes.push_back(n);
  return int(nodes.size()) - 1;
}

bool GenScene::Write(const std::string& path) const {
  Bytes out;
  // Versions below 4 store 16.16 fixed point, where 1.5 becomes 98304; later ones store doubles.
  auto val = [&](double d) {
    if (version >= 4)
      out.F64(d);
    else
      out.I32(int32_t(std::lround(d * 65536.0)));
  };
  out.U8('0' + lightingSet % 10);
  out.U8('0' + meshVariant);
  out.U8('0' + tableKind);
  out.Zero(36);
  char versionText[10] = {};
  std::snprintf(versionText, sizeof versionText, "V:%ld", this->version);
  // The full ten bytes go out, zero padding included, so the header is 50 bytes whatever the
  // version's length.
  for (char c : versionText) out.U8(c);
  out.U8(0);
  // The room scenes keep the display's palette: no entries.
  out.I16(paletteFirst);
  out.I16(int(palette.size() / 3));
  for (uint8_t c : palette) out.U8(c);
  out.I16(int(leaves.size()));
  for (const GenLeaf& l : leaves) {
    // Vertex and plane lists are keyed from 0. The leaf records further down carry the 1-based
    // number and then this key twice, once for each list.
    out.I16(l.number - 1);
    out.U8(0);
    out.I16(int(l.vertices.size()));
    out.Zero(20);
    for (const V3& v : l.vertices) {
      val(v.x);
      val(v.y);
      val(v.z);
    }
  }
  out.I16(int(leaves.size()));
  for (const GenLeaf& l : leaves) {
    // The count is stored in a single byte.
    if (l.normals.size() > 255) return false;
    out.I16(l.number - 1);
    out.U8(0);
    out.U8(int(l.normals.size()));
    out.Zero(20);
    for (const V3& n : l.normals) {
      val(n.x);
      val(n.y);
      val(n.z);
    }
  }
  out.I16(int(nodes.size()));
  for (const GenNode& n : nodes) {
    out.U8(n.kind);
    out.U8(n.splitType);
    out.I16(n.first);
    out.I16(n.second);
    val(n.splitValue);
    out.I16(0);
    out.I16(0);
    for (double b : n.box) val(b);
  }
  out.I16(int(leaves.size()));
  for (const GenLeaf& l : leaves) {
    // A leaf without polygons fails the write too, so each leaf added needs at least one polygon
    // that wasn't dropped.
    if (l.polygons.empty() || l.polygons.size() > 255) return false;
    out.I16(l.number);
    out.U8(l.kind);
    out.I16(l.flags);
    out.I16(0);
    out.I16(l.number - 1);
    out.I16(l.number - 1);
    out.U8(int(l.polygons.size()));
    val(0);
    val(0);
    val(0);
    for (const GenPolygon& p : l.polygons) {
      if (p.indices.size() > 127) return false;
      out.I16(p.plane);
      out.I16(int(p.indices.size()));
      val(p.offset);
      for (int i : p.indices) out.I16(i);
      out.I32(p.material);
      if (p.material) {
        out.U8(p.slot);
        out.U8(p.variant);
        for (size_t i = 0; i < p.indices.size(); ++i) {
          // Texture coordinates are 16.16 fixed point in every version, unlike the positions.
          out.I32(int32_t(std::lround(p.uv[2 * i] * 65536.0)));
          out.I32(int32_t(std::lround(p.uv[2 * i + 1] * 65536.0)));
        }
      }
      out.I32(int32_t(p.rgb));
    }
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.b.data(), 1, out.b.size(), f) == out.b.size();
  // Buffered data may reach the disk only on closing, so a failed close counts as a failed write.
  return std::fclose(f) == 0 && ok;
}

// The 8-bit display palette as the game lays it out: 10..25 the status banners' colours, 26..65
// the room's own colours, 66..89 the panel background, 96..239 the ball shade ramps. Inside the
// room's part some entries are the game's: 27 a cloth shade, 29 the pocket marker, 31 and 41
// the cue's butt and shaft; 22 and 18 (cloth shades, in the banners' part, which leaves them
// unused) colour the cloth and the undersides of the cushions.
namespace {

constexpr int kRoomFirst = 26, kRoomLast = 65;
constexpr int kClothTop = 22, kClothUnder = 18, kClothSide = 27;
constexpr int kMarkerEntry = 29, kCueButtEntry = 31, kCueShaftEntry = 41;
constexpr uint32_t kCueButt = Rgb(70, 34, 16), kCueShaft = Rgb(226, 204, 160);
constexpr double kLevel = 0.05;  // on the snooker table |normal y| below this is a side face
constexpr double kSame = 1e-9;
constexpr int kSnookerTable = 2;

int Channel(uint32_t rgb, int k) { return int((rgb >> (8 * k)) & 255); }

// Squared distance over the three channels; the root isn't needed for comparing.
long Distance(uint32_t a, uint32_t b) {
  long d = 0;
  for (int k = 0; k < 3; ++k) d += long(Channel(a, k) - Channel(b, k)) * (Channel(a, k) - Channel(b, k));
  return d;
}

}  // namespace

bool GenScene::WritePaletted(const std::string& path, uint32_t clothRgb, uint32_t markerRgb) const {
  GenScene s = *this;
  s.version = 4;
  s.paletteFirst = kRoomFirst;
  // Covers entries 26 to 65, 40 in all. Those that nothing claims keep the cloth colour.
  std::vector<uint32_t> entries(kRoomLast - kRoomFirst + 1, clothRgb);
  std::vector<bool> fixed(entries.size(), false);
  auto pin = [&](int entry, uint32_t rgb) {
    entries[size_t(entry - kRoomFirst)] = rgb;
    fixed[size_t(entry - kRoomFirst)] = true;
  };
  // Pinned entries are skipped when the room's colours are placed, which leaves 36 for them.
  // Entries 22 and 18 lie outside this range, so faces may refer to them but their colours aren't
  // written here.
  pin(kClothSide, clothRgb);
  pin(kMarkerEntry, markerRgb);
  pin(kCueButtEntry, kCueButt);
  pin(kCueShaftEntry, kCueShaft);
  // The room's other colours, most used first, into the free entries; any beyond them take the
  // nearest colour placed.
  std::map<uint32_t, int> uses;
  for (const GenLeaf& l : leaves)
    for (const GenPolygon& p : l.polygons)
      if (p.rgb != clothRgb && p.rgb != markerRgb) ++uses[p.rgb];
  std::vector<std::pair<int, uint32_t>> order;
  // Negated counts make the ascending sort put the most used first: 7 and 3 uses become -7 and -3.
  // Equal counts go by colour value, so the result is repeatable.
  for (const auto& [rgb, n] : uses) order.push_back({-n, rgb});
  std::sort(order.begin(), order.end());
  std::map<uint32_t, int> entryOf;
  size_t next = 0;
  for (const auto& [n, rgb] : order) {
    while (next < entries.size() && fixed[next]) ++next;
    if (next == entries.size()) break;
    entries[next] = rgb;
    entryOf[rgb] = int(next) + kRoomFirst;
    ++next;
  }
  // Reached with colours left over only when the entries have run out, so the search compares
  // against the full table, pinned entries included. On a tie the lower entry wins.
  for (const auto& [n, rgb] : order) {
    if (entryOf.count(rgb)) continue;
    int best = kRoomFirst;
    for (size_t i = 0; i < entries.size(); ++i)
      if (Distance(entries[i], rgb) < Distance(entries[size_t(best - kRoomFirst)], rgb)) best = int(i) + kRoomFirst;
    entryOf[rgb] = best;
  }
  s.palette.clear();
  for (uint32_t rgb : entries)
    for (int k = 0; k < 3; ++k) s.palette.push_back(uint8_t(Channel(rgb, k)));
  for (GenLeaf& l : s.leaves)
    for (GenPolygon& p : l.polygons) {
      // From here `rgb` in the copy holds an entry number instead of a colour. The tests mirror
      // the counting loop above, so any colour reaching the last branch has an entry.
      if (p.rgb == markerRgb) {
        p.rgb = kMarkerEntry;
      } else if (p.rgb == clothRgb) {
        // The shade by the face's normal as the deeper modes give the cushions (y points down:
        // a face whose normal points up is a top).
        const V3& n = l.normals[size_t(p.plane)];
        // True when the normal has no x or no z part, as on a slope running straight along a rail.
        // On the other tables (0.6, -0.8, 0) thus gets the top shade 22, while a slanted face with
        // both parts gets the side shade 27.
        const bool axisAligned = std::fabs(n.x) < kSame || std::fabs(n.z) < kSame;
        // Here only the tilt counts: normal y of -0.04 is a side (27), -0.5 a top (22) and 0.5 an
        // underside (18).
        if (tableKind == kSnookerTable)
          p.rgb = std::fabs(n.y) < kLevel ? kClothSide : n.y < 0 ? kClothTop : kClothUnder;
        else if (!axisAligned || std::fabs(n.y) < kSame)
          p.rgb = kClothSide;
        else
          p.rgb = n.y < 0 ? kClothTop : kClothUnder;
      } else {
        p.rgb = uint32_t(entryOf[p.rgb]);
      }
    }
  return s.Write(path);
}
