/*
 * Carries a file's owner, group, mode and extended attributes over to another open file. For a
 * replacement file, ReadAttributes collects name and value pairs from the old one and MakeTwin
 * applies them, calling ReadAttributes again on the new file to find what it must remove. The
 * other two functions use only a stat result taken earlier and report no failure to the caller.
 */
#include "runtime/file_attributes.h"

#include <errno.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

bool ReadAttributes(int fd, TFileAttributes& attributes) {
  attributes.clear();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      return errno == ENOTSUP;  // a file system without them: there is nothing to keep
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    // ERANGE means the list grew after its size was asked, so both calls are repeated; other
    // errors end the read.
    if (errno != ERANGE) {
      return false;
    }
  }
  // Names lie end to end, each closed by a NUL: for "user.a" and "user.b", `at` goes 0, 7, 14 and
  // stops at the size, 14.
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    std::string value;
    for (;;) {
      const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) {
        return false;
      }
      value.resize(static_cast<std::size_t>(size));
      const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
      if (got >= 0) {
        value.resize(static_cast<std::size_t>(got));
        break;
      }
      if (errno != ERANGE) {
        return false;
      }
    }
    attributes.emplace_back(name, std::move(value));
  }
  return true;
}

bool MakeTwin(int fd, const struct stat& old, const TFileAttributes& attributes) {
  if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      return false;
    }
  }
  // Comes after fchown, since a change of owner can clear the set-user-ID and set-group-ID bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    return false;
  }
  TFileAttributes own;
  if (!ReadAttributes(fd, own)) {
    return false;
  }
  for (const auto& attribute : own) {
    const std::string& name = attribute.first;
    const bool wanted = std::any_of(attributes.begin(), attributes.end(),
                                    [&](const auto& kept) { return kept.first == name; });
    if (!wanted && ::fremovexattr(fd, name.c_str()) != 0) {
      return false;
    }
  }
  for (const auto& [name, value] : attributes) {
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) {
      return false;
    }
  }
  // Setting the ACL sets the group bits again, and a set-group-ID bit that the process may not
  // give is dropped without an error: only the result tells.
  struct stat now {};
  return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

void RestoreModeAfterWriting(int fd, const struct stat& old) {
  struct stat now {};
  if ((old.st_mode & (S_ISUID | S_ISGID)) != 0 && ::fstat(fd, &now) == 0 &&
      (now.st_mode & 07777) != (old.st_mode & 07777) && now.st_uid == ::geteuid()) {
    ::fchmod(fd, old.st_mode & 07777);
  }
}

void GiveCopyTheFilesAccess(int copy, const struct stat& file) {
  // Set-ID and sticky bits are dropped: 04754 becomes 0754, and 0704 where the group cannot be
  // given.
  mode_t mode = file.st_mode & 0777;
  if (file.st_gid != ::getegid() && ::fchown(copy, static_cast<uid_t>(-1), file.st_gid) != 0) {
    mode &= ~mode_t{0070};
  }
  ::fchmod(copy, mode);
}
