// Every lower folder's table of outside services, filled by the folders above it.
#include "shell/service_links.h"

#include "game/core_links.h"
#include "game/opponent_links.h"
#include "shell/game_links.h"
#include "shell/remote_links.h"
#include "shell/scene_links.h"
#include "shell/players_links.h"
#include "shell/rules_links.h"
#include "shell/display_links.h"
#include "shell/thread_messages.h"

void InstallServiceLinks() {
  InstallHostServices();
  InstallCoreLinks();
  InstallDisplayLinks();
  InstallSceneLinks();
  InstallOpponentLinks();
  InstallPlayersLinks();
  InstallGameLinks();
  InstallRemoteLinks();
  InstallRulesLinks();
}
