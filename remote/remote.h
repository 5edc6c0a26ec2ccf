#pragma once
// Public face of remote: what other subsystems may use. Each concern header is included here.
#include "remote/remote_services.h"
