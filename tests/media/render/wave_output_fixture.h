#pragma once
#include <string>

// The file OpenAL's wave writer fills while this program's device is open.
const std::string& RenderedWavePath();
