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

// Builders shared by the pool, carom and snooker templates.
void TemplateClear(MeshTemplate& t);
void TemplateFaceAdd(MeshTemplate& t, const double (*points)[3], int count, const double* normal);
void TemplateEdgeAdd(MeshTemplate& t, const double* a, const double* b);
void TemplateVertexAdd(MeshTemplate& t, const double* p);
// The vertical quad from the rail top (y = -ht) down to the slate (y = +1) between p and q (x, z).
void TemplateWallAdd(MeshTemplate& t, double px, double pz, double qx, double qz, double ht);
