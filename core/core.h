#pragma once
// Public face of core: what other subsystems may use. Each concern header is included here.
