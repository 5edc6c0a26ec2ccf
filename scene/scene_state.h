#pragma once

#include <cstdint>

#include "scene/scene_model.h"
#include "scene/table_geometry.h"
#include "scene/ball_shader.h"
#include "scene/cue_stick.h"
#include "scene/cloth_spans.h"
#include "scene/view.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "scene/object_list.h"
#include "scene/ball_draw.h"
#include "scene/shadows.h"
#include "scene/bsp_draw.h"
#include "scene/display_list.h"
#include "scene/scene_services.h"

// The loaded room scene and what is derived from it: BSP, lists, table outline, ball and cloth
// shading tables. Written by the game thread when a scene loads or the display mode changes; read
// by the game thread while it draws.
struct SceneModelState {
  SceneVertexList* vertexLists[SCENE_LIST_SLOTS]{};
  ScenePlaneList* planeLists[SCENE_LIST_SLOTS]{};
  BspNode* bspNodes = nullptr;
  int bspNodeCount = 0;
  BspLeaf* bspLeaves = nullptr;  // leafCount + 1 slots, slot 0 empty
  int bspLeafCount = 0;
  BspLeaf* clothLeaf = nullptr;
  BspLeaf* excludedLeaf = nullptr;
  BspNode* cuePieceNode = nullptr;
  BspNode* tableNode = nullptr;
  DrawSection drawSections[DRAW_SECTION_COUNT]{};
  int drawSectionLeafCount = 0;
  CaromCorner caromCornerLeaves[CAROM_CORNER_MAX]{};
  int caromCornerCount = 0;
  BspLeaf* notchWoodLeaves[NOTCH_WOOD_MAX]{};
  int notchWoodCount = 0;
  BspLeaf* apronLeaves[APRON_MAX]{};
  int apronCount = 0;
  JawVertex jawVertexList[JAW_VERTEX_MAX]{};
  int jawVertexCount = 0;
  CuePolygonEntry cuePolygonList[CUE_POLYGON_LIST_MAX]{};
  int cuePolygonCount = 0;
  int lightingSet = 2;
  long sceneVersion = 0;
  int32_t sceneTextureSet = 0;
  uint8_t sceneTextureRenderer = 0;
  double clothReferenceHeight = 0.0;
  // Cloth shades of the rail sections (entries 22, 17, 18, 27 as red, green, blue).
  uint8_t sectionClothShades[4][3]{};
  // The scene lighting set's ball lighting words, handed to the shaded ball renderer.
  float sceneBallLighting[16]{};

  double outlineHalfWidth = 0.0;
  double outlineHalfLength = 0.0;
  double tableOutlinePoints[8][3]{};
  double railSectorLineNormals[12][2]{};
  double railSectorLineOffsets[12]{};
  double sectorJawPoints[12][2]{};
  int sectionOrder[6] = {0, 1, 2, 3, 4, 5};
  double sectionReferencePoints[6][2]{};
  double cushionTopPlanes[6][3]{};
  double shadowCircle[20][2]{};
  double poolArcPoints[20][2]{};
  double snookerDPoints[20][2]{};
  double spotCirclePoints[10][2]{};

  BallRecord ballRecords[BALL_RECORD_COUNT]{};
  uint8_t* ballTextureBlock = nullptr;
  int ballLightModel = 0;
  float ballColourBlock[24]{};
  float ballLighting[BALL_LIGHTING_WORDS] = {0.0f, 0.0f,  0.7f,  0.2f, 1.0f, 0.9f, 100.0f, 15.0f,
                                             80.0f, 0.0f, -75.0f, 0.0f, 0.9f, 0.9f, 0.8f};
  float cueBallColour[3] = {0.9f, 0.9f, 0.9f};
  float ballRowTable[BALL_ROW_TABLE_SIZE]{};
  uint8_t ballGammaTable[BALL_GAMMA_TABLE_SIZE]{};

  double cueFaceNormals[8][3]{};
  int32_t cueTextureSet = 0;

  uint32_t clothRamp[CLOTH_RAMP_ENTRIES]{};
  uint32_t clothDither[4][4]{};
  float clothShadeScale = 262144.0f;
  // Highest ramp index met since the last reset (the clamp keeps it below the ramp's end).
  int clothHighestIndex = 0;
};
extern SceneModelState sceneModel;

// One frame's composition: the view, clipping, object list, cue slices, shadows and drawing
// switches. Written and read by the game thread only.
struct FrameState {
  double cameraEye[3]{};
  double cameraRight[3]{};
  double cameraUp[3]{};
  double cameraForward[3]{};
  double transformPoint[3]{};
  double focalLength = INITIAL_FOCAL_LENGTH;
  int viewCentreX = INITIAL_VIEW_CENTRE_X;
  int viewCentreY = INITIAL_VIEW_CENTRE_Y;
  double aimCrossPoints[6][3]{};
  double placementSquarePoints[4][3]{};
  int markingPointCount = 0;
  double arcPoints[20][2]{};

  uint8_t* framePixels = nullptr;
  int framePitch = 0;
  float viewCentreXf = 0;
  float viewCentreYf = 0;
  float viewSlopeLeft = 0;
  float viewSlopeRight = 0;
  float viewSlopeTop = 0;
  float viewSlopeBottom = 0;
  float projScaleX = 0;
  float projScaleY = 0;
  double nearPlane = 2.0;
  float nearPlaneFloat = 2.0f;
  int lastViewportDepth = 0;
  uint8_t texturesOnF = 0;
  uint8_t noTextures = 0;

  uint8_t sceneDirtyF = 1;
  uint8_t* displayListBuffer = nullptr;
  uint8_t markingsDrawnF = 0;
  uint8_t cuePiecesDrawnF = 0;
  uint8_t ballShadowsF = 1;
  int paletteBase = 0;
  // Drawing settings applied by the preferences.
  uint8_t drawBackground = 1;
  uint8_t lightedBalls = 1;
  uint8_t shadedTable = 1;
  int tableColor = 0;
  uint8_t showMarkingsF = 1;
  uint8_t placementMarkerF = 0;
  uint8_t viewPointMarkerF = 0;
  uint8_t cueVisibleF = 1;

  ObjectRecord* objectList[OBJECT_LIST_MAX]{};
  int objectCount = 0;
  int cueCutCount = 0;
  int cueSliceFirst = 0;
  int cueSliceLast = CUE_SLICE_COUNT - 1;
  int railCrossingSector = -1;
  int cueOverPocket = 0;
  uint8_t cueOverPocketF = 0;
  int pocketClipValues[3] = {-1, -1, -1};
  double cueWorldModel[30][3]{};  // the cue model's vertices placed in the world
  double cueTipCentre[3]{};
  double cueButtCentre[3]{};
  double cueAxis[3]{};  // tip to butt, with the cue's length
  double cueAxisCamera[3]{};  // unit, butt to tip, camera space
  double cueTipDepth = 0;
  double cueButtDepth = 0;
  double cueTipPlaneOffset = 0;
  double cueButtPlaneOffset = 0;
  double cueCutNormal[3]{};

  uint8_t ballNumbersF = 1;
  double ballRotation[3][3]{};
  double ballRotationCamera[3][3]{};
  double decalPoints[DECAL_POINT_MAX][3]{};
  ScreenVertex decalVertices[DECAL_POINT_MAX]{};

  int shadowVertexCount = 0;
  double shadowVertices[SHADOW_VERTEX_MAX][3]{};  // x, unused, z
  int32_t shadowColours[SHADOW_VERTEX_MAX][3]{};  // 16.16 in the display's channel widths
  int shadowLevels[SHADOW_BALL_SLOTS]{};
  ShadowPart railShadowParts[SHADOW_BALL_SLOTS][SHADOW_RIM_POINTS]{};

  uint8_t occlusionPlaneCount = 0;
  double occlusionPlanes[6][3]{};  // camera-space unit normals, visible side positive

  uint32_t* displayListReplayPos = nullptr;
  uint8_t displayListOverflowF = 0;

  uint8_t eyeMovedF = 1;
};
extern FrameState frameState;
