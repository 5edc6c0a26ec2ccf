// The scene's one table of links to the folders above it.
#include "scene/scene_links.h"

SceneLinks sceneLinks;
