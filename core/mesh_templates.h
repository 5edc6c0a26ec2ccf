#pragma once
// Inside the collision mesh: the four piece templates of the current table, built for the
// unmirrored corner and side, before they are copied into the pieces.

constexpr int TEMPLATE_MAX_FACES = 34;
constexpr int TEMPLATE_MAX_EDGES = 59;
constexpr int TEMPLATE_MAX_VERTICES = 28;
constexpr int TEMPLATE_MAX_FACE_POINTS = 20;

struct TemplateFace {
  double normal[3];
  int count;
  double points[TEMPLATE_MAX_FACE_POINTS][3];
};

struct MeshTemplate {
  int faceCount, edgeCount, vertexCount;
  TemplateFace faces[TEMPLATE_MAX_FACES];
  double edges[TEMPLATE_MAX_EDGES][2][3];
  double vertices[TEMPLATE_MAX_VERTICES][3];
};

constexpr int TEMPLATE_LONG_CUSHION = 0;
constexpr int TEMPLATE_END_CUSHION = 1;
constexpr int TEMPLATE_CORNER_POCKET = 2;
constexpr int TEMPLATE_SIDE_POCKET = 3;

