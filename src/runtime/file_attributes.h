#pragma once

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

// What makes a file its users' file beyond its content: owner, group, permission bits, extended
// attributes (the ACL among them). An atomic save gives all of it to the new file; an in-place
// save gives its copy of the old content the file's group and bits.

// Extended attributes: name and value.
using TFileAttributes = std::vector<std::pair<std::string, std::string>>;

// The extended attributes of an open file, the ACL (system.posix_acl_access) among them.
// Read through /proc, which works for an O_PATH descriptor too (no right to read the file's
// content is needed for its ACL). Returns false when they cannot be read.
bool ReadAttributes(int fd, TFileAttributes& attributes);

// Gives the new file everything that makes the old file what its users know: owner, group,
// permission bits and extended attributes, and no attribute the old one lacks (an ACL that the
// folder's default ACL gave it). Returns false where the system does not allow it.
bool MakeTwin(int fd, const struct stat& old, const TFileAttributes& attributes);

// Writing clears the set-user-ID and set-group-ID bits of a file (unless the writer holds
// CAP_FSETID), so the mode is set once more after the content, where the process may set it:
// the owner's own file keeps them.
void RestoreModeAfterWriting(int fd, const struct stat& old);

// The copy of the old content serves whoever could read the file: it gets the file's group
// where the process may give it, and the file's permission bits. Where the group cannot be
// given, the group's bits are left out, since they would open the copy to the saver's group.
void GiveCopyTheFilesAccess(int copy, const struct stat& file);
