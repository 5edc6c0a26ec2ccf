#pragma once
// Placeholder until shell provides it: the single-instance hand-over and the menu set-up of the
// window thread.
#include <string>

#include "platform/window/window.h"

int AppExists(const std::string& commandLineFile);
void StripQuotes(std::string& path);
void GetMenuHandles();
void InitMenuKeyNames();
void BuildDisplayModeMenu(int first);
void UpdateMenuBarState();
void UpdateMenus();
void initPopUpMenu(MenuHandle menu);
// The logon dialog for the primary user; the handed-over file of a second instance.
int RunLogonDialog();
void LoadHandoverFile();
