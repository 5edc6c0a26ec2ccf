#pragma once
// Public face of remote: what other subsystems may use. Each concern header is included here.
#include "remote/remote_services.h"
#include "remote/remote_messages.h"
#include "remote/remote_session.h"
#include "remote/remote_links.h"
