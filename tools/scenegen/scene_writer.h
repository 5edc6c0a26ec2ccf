#pragma once
// Building blocks of the room scenes: leaves of polygons with their own vertex and plane lists,
// BSP nodes, and the writer of the version-5 (real coordinates, RGB colours) scene file.
#include <cstdint>
#include <string>
#include <vector>

struct V3 {
  double x, y, z;
};

struct GenPolygon {
  int plane;
  std::vector<int> indices;
  int material;  // 0 flat, 1 textured
  int slot, variant;
  std::vector<float> uv;  // per vertex u, v in texels
  uint32_t rgb;           // red | green << 8 | blue << 16
  double offset;
};

struct GenLeaf {
  int number;
  int kind;
  int flags;
  std::vector<V3> vertices;
  std::vector<V3> normals;
  std::vector<GenPolygon> polygons;
};

struct GenNode {
  int kind;
  int splitType;
  int first, second;  // node index, or -leaf number
  double splitValue;
  double box[6];
};

constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

struct GenScene {
  int lightingSet = 2, meshVariant = 1, tableKind = 1;
  long version = 5;
  int paletteFirst = 0;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<GenLeaf> leaves;
  std::vector<GenNode> nodes;

  // New empty leaf; returns its number (1-based).
  int AddLeaf(int kind);
  // A planar polygon whose front faces the point `toward`; texture coordinates optional.
  void AddPolygon(int leaf, const std::vector<V3>& points, uint32_t rgb, const V3& toward,
                  const std::vector<float>* uv = nullptr, int slot = 0, int variant = 0);
  int AddNode(int kind, int splitType, double value, int first, int second);
  bool Write(const std::string& path) const;
  // The same room as a version-4 scene for 8-bit displays: its colours become entries of the
  // room's own part of the display palette (see scene_writer.cpp); the cloth colour clothRgb
  // takes the cloth's entries, markerRgb the pocket marker's.
  bool WritePaletted(const std::string& path, uint32_t clothRgb, uint32_t markerRgb) const;
};
