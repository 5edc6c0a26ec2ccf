// Every lower folder's table of outside services, filled by the folders above it.
#include "shell/service_links.h"

#include "shell/scene_links.h"
#include "shell/rules_links.h"
#include "shell/thread_messages.h"

void InstallServiceLinks() {
  InstallHostServices();
  InstallRulesLinks();
  InstallSceneLinks();
}
