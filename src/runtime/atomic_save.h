#pragma once

#include <string_view>

#include "runtime/file_attributes.h"
#include "runtime/file_walk.h"

// The atomic way of saving (TSaveWay::Atomic): the whole new content goes to a temporary file
// beside the target (save_temporary.h), is flushed, gets a hidden ".tmp" name and is renamed
// over the target in one step.
//
// `twinOf` is null for a new file, which gets 0666 under the umask (or the folder's default
// ACL), as any program's new file would. For an existing file it holds the old file's extended
// attributes: the temporary starts private and takes the old file's owner, group, permission
// bits and attributes (MakeTwin) before any content is written to it. Returns false, having
// changed nothing, where the system does not let a new file become such a twin: the caller
// saves in place instead.
bool SaveAtomically(const TWalkedPath& target, std::string_view content,
                    const TFileAttributes* twinOf);
