#pragma once
// Public face of shell: what other subsystems may use. Each concern header is included here.
#include "shell/menu_commands.h"
#include "shell/game_file.h"
#include "shell/snapshot.h"
#include "shell/autosave.h"
#include "shell/preferences.h"
#include "shell/registry_prefs.h"
#include "shell/table_scene.h"
#include "shell/single_instance.h"
