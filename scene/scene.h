#pragma once
// Public face of scene: what other subsystems may use. Each concern header they include is
// included here; what only the scene uses is in scene/scene_local.h and its drawing headers.
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "display/pixel_ops.h"
#include "display/renderer.h"
#include "scene/scene_links.h"
#include "scene/scene_services.h"
#include "scene/ball_draw.h"
#include "scene/ball_shader.h"
#include "scene/scene_model.h"
#include "scene/table_geometry.h"
#include "scene/view.h"
