#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
// save is in place: the old content is copied to an unnamed temporary file beside it (a hidden
// ".tmp" one where the file system has none), which gets the file's group and permission bits,
// is flushed and only then named ".<name>.<12 hex digits>.bak"; then the file is overwritten,
// cut to the new length and flushed, and the copy is removed. A failure while overwriting
// writes the old content back. A crash or kill between the naming and the removal leaves the
// copy, complete, as the way back; LeftSaveCopies finds it.
//
// On any failure nothing new is left behind, the old file holds its old content, and
// EInOutError "Cannot save '<fileName>': <reason>" is thrown with the system's reason. A write
// beyond the process's file size limit fails with "File too large" before anything is written;
// a folder in which no file can be made fails with "Permission denied (the folder is not
// writable)".
TSaveWay SaveFileSafely(const std::string& fileName, std::string_view content);

// The copies of old content that interrupted in-place saves of `fileName` left beside it, by
// their full names, in name order; none where the path cannot be walked.
std::vector<std::string> LeftSaveCopies(const std::string& fileName);

// The system calls through which a save writes and flushes, and whether it may use unnamed
// temporary files. Tests replace them to act as a broken or older file system would; the
// program itself never changes them.
struct TSaveFileCalls {
  ssize_t (*Write)(int fd, const void* data, std::size_t size);
  int (*Fsync)(int fd);
  bool UnnamedTemporaries;
};
TSaveFileCalls& SaveFileCalls();
