// The look for copies of old content that interrupted in-place saves left (LeftSaveCopies,
// safe_file.h).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "runtime/file_walk.h"
#include "runtime/folder_look.h"
#include "runtime/hidden_names.h"
#include "runtime/safe_file.h"

namespace {

// Whether a ".bak" name in the target's folder is a copy that an in-place save of this process's
// user can have left: a regular file with one name, owned by the user, with the target's group
// and permission bits (or, where the group could not be given, the user's group without the
// group's bits; GiveCopyTheFilesAccess). Anything else is not announced: another user's file, or
// a link, under such a name would invite the user to restore content that someone else chose.
bool IsOwnCopy(const TWalkedPath& target, const char* entry) {
  struct stat copy {};
  if (::fstatat(target.Folder.Get(), entry, &copy, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(copy.st_mode) || copy.st_nlink != 1 || copy.st_uid != ::geteuid()) {
    return false;
  }
  if (!target.Exists) {
    return true;  // the file is gone: its mode and group are no longer there to compare
  }
  const mode_t mode = copy.st_mode & 07777;
  const mode_t fileMode = target.Status.st_mode & 0777;
  return (copy.st_gid == target.Status.st_gid && mode == fileMode) ||
         (copy.st_gid == ::getegid() && mode == (fileMode & ~mode_t{0070}));
}

}  // namespace

TLeftSaveCopies LeftSaveCopies(const std::string& fileName) {
  TLeftSaveCopies copies;
  try {
    const TWalkedPath target = WalkPath(fileName);
    std::string shown = ShownFolderPath(target);
    if (shown.back() != '/') {
      shown += '/';
    }
    const std::string head = HiddenHead(target.Name);
    // Copies that earlier versions named for a long name are the file's only where no other name
    // in the folder has that form too (a name that is the form itself, or one of the same start
    // and 64-bit digest).
    const bool longName = target.Name.size() > kMaxNameInTemp;
    const std::string oldPart = longName ? OldNamePart(target.Name) : std::string();
    const std::string oldHead = "." + oldPart + ".";
    const std::string_view oldStart = std::string_view(oldPart).substr(0, oldPart.rfind('~'));
    std::vector<std::string> oldForm;
    bool oldFormShared = false;
    copies.Complete =
        ScanFolder(target, TSaveClock::now() + SaveFileCalls().LookTime, [&](const dirent& found) {
          const std::string_view entry = found.d_name;
          if (MayBeFile(found) && IsHiddenName(entry, head, kCopySuffix)) {
            if (IsOwnCopy(target, found.d_name)) {
              copies.Names.push_back(shown + found.d_name);
            }
          } else if (longName && MayBeFile(found) && IsHiddenName(entry, oldHead, kCopySuffix)) {
            if (IsOwnCopy(target, found.d_name)) {
              oldForm.push_back(shown + found.d_name);
            }
          } else if (longName && entry != target.Name && entry.starts_with(oldStart) &&
                     (entry == oldPart ||
                      (entry.size() > kMaxNameInTemp && OldNamePart(entry) == oldPart))) {
            oldFormShared = true;
          }
        });
    if (!oldFormShared) {
      copies.Names.insert(copies.Names.end(), oldForm.begin(), oldForm.end());
    }
  } catch (const TFileStepError&) {
    // The load or save that follows gives the reason.
  }
  std::sort(copies.Names.begin(), copies.Names.end());
  return copies;
}
