#pragma once
// Public face of media: what other subsystems may use. Each concern header is included here.
