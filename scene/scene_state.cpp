/*
 * Defines the two shared scene objects, constant-initialised before any dynamic initialisation.
 */
#include "scene/scene_state.h"

constinit SceneModelState sceneModel;
constinit FrameState frameState;
