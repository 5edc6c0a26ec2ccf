#pragma once
// Public face of players: what other subsystems may use. Each concern header is included here.
