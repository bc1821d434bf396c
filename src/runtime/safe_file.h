#pragma once

#include <string>
#include <string_view>

// Replaces the content of the file `fileName` as a whole or not at all, so that the user's old
// file survives any failure and a program reading the file (the player) sees either the whole
// old or the whole new content, never half of it:
//
// - the new content goes to a temporary file beside the file that is replaced, is flushed to
//   the disk, and the temporary file is then renamed over it;
// - a symbolic link stays a link: the file at the end of the chain of links is replaced;
// - an existing file keeps its permission bits (and its owner where the system allows); a new
//   file gets the usual permissions under the process's umask;
// - an existing file that the process may not write is not replaced, just as opening it for
//   writing would fail.
//
// On any failure the temporary file is removed, the old file is left untouched, and
// EInOutError "Cannot save '<fileName>': <reason>" is thrown with the system's reason.
void SaveFileSafely(const std::string& fileName, std::string_view content);
