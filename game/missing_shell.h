#pragma once
// Placeholder until shell provides it: the single-instance test and the hand-over file.
#include <string>

int AppExists(const std::string& commandLineFile);
void StripQuotes(std::string& path);
void LoadHandoverFile();
