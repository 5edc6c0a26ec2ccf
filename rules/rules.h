#pragma once
// Public face of rules: what other subsystems may use. Each concern header is included here.
