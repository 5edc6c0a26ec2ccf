#pragma once
// Public face of shell: what other subsystems may use. Each concern header is included here.
#include "shell/menu_commands.h"
