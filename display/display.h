#pragma once
// Public face of display: what other subsystems may use. Each concern header is included here.
