#pragma once
// Public face of scene: what other subsystems may use. Each concern header is included here.
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/pixel_ops.h"
#include "scene/renderer.h"
#include "scene/scene_services.h"
