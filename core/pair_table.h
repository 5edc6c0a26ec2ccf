#pragma once
// An index over the pair time table: which entries of each row hold a contact time and which
// wait to be computed, as bits, so that the step loop visits only those instead of every entry.
// The core writes the table's entries through these calls only. A copy restored over the table
// (the opponent's search and the path preview save and restore it whole) is recognised by the
// stamp that the index keeps in the table's unused diagonal, and the index is then rebuilt.
#include "core/events.h"

// Columns of each row whose entry holds a contact time (neither 2000.0 nor 1000.0), and whose
// entry is 2000.0.
// (One spare entry each, so that a pass over all rows runs in whole groups of four.)
constexpr int PAIR_MASK_ROWS = BALL_SLOTS + 1;

