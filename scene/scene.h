#pragma once
// Public face of scene: what other subsystems may use. Each concern header is included here.
