#pragma once

#include <sys/types.h>

// The permission bits that a file made with mode 0666 in the folder `dir` (any descriptor of it,
// O_PATH too) would get: those that the folder's default ACL allows where it has one (the umask
// does not apply then), else 0666 under the process's umask. A save that must make its new file
// private first (a named temporary, which others could open before the save holds it) gives it
// these bits afterwards; with a default ACL, the ACL's named entries are the file's already.
mode_t NewFileMode(int dir);
