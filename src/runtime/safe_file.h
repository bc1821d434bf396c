#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/save_file_calls.h"

// How a save replaced the file's content.
enum class TSaveWay {
  // A complete new file beside the old one took its name in one step (rename). A program that
  // has the old file open (the player) keeps reading the whole old content.
  Atomic,
  // The old file itself was overwritten after a complete, flushed copy of its old content had
  // been made beside it. Taken where a new file could not be the same file to its users.
  InPlace,
};

// Replaces the content of the file `fileName` so that the user's old file survives any failure
// and stays the user's file:
//
// - a symbolic link stays a link: the file at the end of the chain of links is replaced, found
//   as WalkPath finds it (file_walk.h), which also refuses links planted by others in /tmp and
//   files of /proc and /sys;
// - a new file gets the usual permissions under the process's umask;
// - an existing file keeps its owner, group, permission bits (set-user-ID and set-group-ID
//   bits too, where the process may set them), ACL and extended attributes, and every hard
//   link to it sees the new content;
// - an existing file that the process may not write is not replaced, just as opening it for
//   writing would fail.
//
// The atomic way is taken when a new file can be given everything the old one has: a new
// file, or one link only, the same owner and group (or ones the process may give away), and
// extended attributes (ACLs among them) that can all be copied. The new content goes to an
// unnamed temporary file (O_TMPFILE) where the file system has them, else to a hidden named
// one, is flushed to the disk, gets a name and is renamed over the old file.
//
// Otherwise (another owner or group, several hard links, attributes that cannot be copied) the
// save is in place: the file is locked (an open file description lock, which only programs that
// ask for locks see), the old content is copied to an unnamed temporary file beside it (a hidden
// ".tmp" one where the file system has none), which gets the file's group and permission bits,
// is flushed and only then named ".<name>.<12 hex digits>.bak"; then the file is overwritten,
// cut to the new length and flushed, the copy is removed and the lock given up. A second
// in-place save of the same file waits for the lock, and a read lease of another program is
// waited for the same way ("Another program holds a lock on the file", "... a lease on the
// file"). A failure while overwriting writes the old content back. A crash or kill between the
// naming and the removal leaves the copy, complete, as the way back; LeftSaveCopies finds it.
//
// The waits of a save for other programs end together after 10 s, however often the file is
// walked to again; they also end, with EGivenUp or EEndRequested (end_request.h) and nothing
// changed, when the user gives up or the program is ending.
//
// Hidden files are named after the file: its name, or for a name of more than 200 bytes its
// start and a digest of the whole name, so that no two names share them. A named one is made
// private and gets its mode only once the save holds it locked (flock, never waited for); every
// save first removes the ".tmp" ones of the same file that no process holds, which saves killed
// between naming and renaming them left (for the user's own files alone; hidden_names.h,
// save_temporary.h).
//
// A file replaced by another program between the walk and the save (by another file, a link, a
// socket) is walked to again, a few times at most ("The file kept being replaced while it was
// opened"; WalkAgainWhileReplaced, file_walk.h, which loading uses too).
//
// A save's files, step by step (docs/saving.md tells what a kill leaves at each moment, and
// which file of src/runtime holds each step):
//
//   atomic:    temporary, locked (unnamed, or a private ".tmp") -> content written, flushed
//                -> named ".tmp" -> renamed over the file
//   in place:  file locked -> copy of the old content, locked (unnamed, or ".tmp") -> flushed
//                -> named ".bak" -> file overwritten, cut, flushed -> copy removed -> unlocked
//   killed:    a ".tmp" that no save holds locked goes at the next save of the file;
//              a ".bak" stays, and LeftSaveCopies names it.
//
// On any failure nothing new is left behind, the old file holds its old content, and
// EInOutError "Cannot save '<fileName>': <reason>" is thrown with the system's reason. A write
// beyond the process's file size limit fails with "File too large" before anything is written;
// a folder in which no file can be made fails with "Permission denied (the folder is not
// writable)". Where even the old content cannot be written back, the copy is kept and the
// reason ends "; the old content is kept in a copy beside the file".
TSaveWay SaveFileSafely(const std::string& fileName, std::string_view content);

// The copies of old content that interrupted in-place saves of `fileName` left beside it.
// Only what such a save of this process's user can have left counts: a regular file with one
// name, owned by the user, with the file's group and permission bits. The folder is looked
// through for one second at most. Stops with EGivenUp or EEndRequested when asked to.
struct TLeftSaveCopies {
  std::vector<std::string> Names;  // full names, in name order
  bool Complete = true;            // false when the time ran out before the folder's end
};
TLeftSaveCopies LeftSaveCopies(const std::string& fileName);
