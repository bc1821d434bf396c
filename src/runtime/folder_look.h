#pragma once

#include <dirent.h>

#include <functional>

#include "runtime/file_walk.h"
#include "runtime/save_file_calls.h"

// Calls `visit` with every entry of the target's folder. Returns false when the time ran out
// before the folder's end: a folder is looked through for one second at most
// (SaveFileCalls().LookTime), or until the save's deadline if that comes first, whatever it holds,
// as names that others planted by the hundred thousand must not hold a save. Stops with EGivenUp
// or EEndRequested when asked to.
bool ScanFolder(const TWalkedPath& target, TSaveClock::time_point deadline,
                const std::function<void(const dirent&)>& visit);

// Hidden files of a save are regular files; the folder tells most other kinds for nothing.
bool MayBeFile(const dirent& entry);
