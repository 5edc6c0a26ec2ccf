#pragma once
// Placeholder until rules provides it: closing the timed call-shot box and the artistic set-up.
void CloseCallShotDialog();
void ApplyArtisticSetup();
