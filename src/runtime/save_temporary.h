#pragma once

#include <sys/types.h>

#include <string>

#include "runtime/file_walk.h"
#include "runtime/save_file_calls.h"

// A file beside the target that no one else sees until it is given a name: an unnamed
// (O_TMPFILE) file where the file system has them, so that a kill leaves nothing behind, else a
// hidden named one (hidden_names.h). Removed on destruction unless it was renamed over the
// target or kept.
//
// The file is locked (flock) for as long as this process may still use it. A hidden ".tmp"
// file that nobody holds locked was left by a save that was killed, and the next save removes
// it (RemoveStaleTemporaries).
//
// `mode` is the mode an unnamed file is made with. A named one is made private (0600) whatever
// `mode` says: anyone who may open it could otherwise take its lock before the save does and
// hold the save; GiveModeOfNewFile gives it its mode once it is the save's.
class TSaveTemporary {
 public:
  // Fails with "Another program kept taking the save's hidden files" where the lock of every
  // new hidden file is found taken, and with "(the folder is not writable)" added to
  // "Permission denied" where the folder is the cause.
  TSaveTemporary(int dir, const std::string& targetName, mode_t mode, const char* suffix,
                 bool unnamed);
  ~TSaveTemporary();  // the lock goes last, after the name
  TSaveTemporary(const TSaveTemporary&) = delete;
  TSaveTemporary& operator=(const TSaveTemporary&) = delete;

  int Descriptor() const { return fd_.Get(); }
  const std::string& Name() const { return name_; }

  // Gives a named file, made private, the mode that a new file in the folder gets (under the
  // umask, or the folder's default ACL), as an unnamed one got it when it was made.
  void GiveModeOfNewFile();

  // Gives the file its visible hidden name ending in `suffix`: an unnamed file gets one, and a
  // named one that was made under another suffix is renamed. The content should be flushed
  // first, so that the name never stands for less than the whole content.
  void Publish(const char* suffix);

  void Close() { fd_.Close(); }

  void RenameOver(const std::string& target);

  void Keep() { kept_ = true; }

  // Removes the file's name now rather than at the end of the scope, so that the folder can be
  // flushed after it.
  void Remove();

 private:
  bool Lock();

  int dir_;
  std::string targetName_;
  const char* suffix_;
  bool privateUntilGiven_ = false;
  TFileDescriptor lock_;  // declared before fd_, so that it is closed after it
  TFileDescriptor fd_;
  std::string name_;  // empty while the file has no name
  bool kept_ = false;
};

// Removes the hidden ".tmp" files of the target that saves killed before their end left: the
// new content of an atomic save not yet renamed, or a copy of the old content not yet complete.
// A save holds its own locked while it may use it, so one that can be locked is stale. Only the
// user's own are removed (for root, also those given the file's owner).
// Those of a long name that earlier versions named go too: whatever file such a ".tmp" was
// made for, no save holds it any more.
void RemoveStaleTemporaries(const TWalkedPath& target, TSaveClock::time_point deadline);
