#pragma once
// The computer opponent's private byte stack: what a search overwrites is pushed here and popped
// back in the reverse order. It grows downward from the end of the game's coStack buffer.
#include <cstdint>

constexpr int CO_STACK_SIZE = 800000;

// Puts the top at the end of coStack (empty stack); 0 when there is no buffer.
int ResetSearchStack();
// Bytes still free below the top.
int SearchStackFree();
// Copies n bytes from place onto the stack; 0 (nothing pushed, coStackFaultF set) when they do
// not fit or there is no buffer.
int PushSearchStack(const void* place, int n);
// Copies the top n bytes to place and releases them; 0 (nothing popped, coStackFaultF set)
// when fewer than n bytes are on the stack.
int PopSearchStack(void* place, int n);

// The physics engine's shot state: the used part of the state ring, the event list, the
// prediction caches, the ring bookkeeping and the playback words the rewind reads.
int PhysicsStateBytes();
int PushPhysicsState();  // 0 when it does not fit (nothing pushed)
int PopPhysicsState();
