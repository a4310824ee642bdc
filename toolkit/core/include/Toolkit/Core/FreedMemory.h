#pragma once

// Memory the program has freed goes back to the system when a page is left. The allocator keeps what
// is freed in the arenas of the threads that freed it, and pages come and go with blocks of every
// size, so without this a long session's arenas fill with free pieces between blocks still in use
// (about half a MiB a round of every page), counted in the window's resident memory though nothing
// uses them.

#include <cstdint>

namespace Vantrel {

// Asks for the free pages of every arena to be given back, on a pool thread: one such request at a
// time and at most one every quarter of a second (a trim walks every arena); the caller never waits.
// Nothing where the allocator cannot give back.
void GiveBackFreedMemory();

// The trims done so far.
int64_t FreedMemoryTrims();

} // namespace Vantrel
