#pragma once

#include <string_view>

#include "runtime/file_walk.h"
#include "runtime/save_file_calls.h"

// The in-place way of saving (TSaveWay::InPlace): the file is locked, its old content copied to
// a temporary beside it (save_temporary.h) that is flushed and named ".<name>.<hex>.bak", then
// the file itself is overwritten, cut and flushed, and the copy removed.
//
// The order makes every moment safe to be killed at: until the copy is complete and flushed
// it has no name (or only a hidden ".tmp" one) and the file is untouched; from then on the file
// is old, new or a mix of both, always with the complete copy under its ".bak" name beside it;
// the copy goes only once the new content is complete and flushed.
//
// Waits for other programs' locks and read leases on the file until `deadline` ("Another program
// holds a lock on the file", "... a lease on the file"), or until the user gives up or the
// program ends (EGivenUp, EEndRequested), before anything has changed.
//
// Returns false, having changed nothing, when the name stood for another file by the time the
// file was locked (another program replaced it meanwhile): the caller walks the path again.
bool SaveInPlace(const TWalkedPath& target, std::string_view content,
                 TSaveClock::time_point deadline);
