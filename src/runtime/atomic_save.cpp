#include "runtime/atomic_save.h"

#include "runtime/hidden_names.h"
#include "runtime/save_temporary.h"
#include "runtime/save_writes.h"

bool SaveAtomically(const TWalkedPath& target, std::string_view content,
                    const TFileAttributes* twinOf) {
  TSaveTemporary temp(target.Folder.Get(), target.Name, twinOf != nullptr ? 0600 : 0666,
                      kTemporarySuffix, true);
  if (twinOf != nullptr && !MakeTwin(temp.Descriptor(), target.Status, *twinOf)) {
    return false;
  }
  WriteAll(temp.Descriptor(), content);
  if (twinOf != nullptr) {
    RestoreModeAfterWriting(temp.Descriptor(), target.Status);
  } else {
    temp.GiveModeOfNewFile();
  }
  // Flushed before the rename, so that a crash right after it cannot leave an empty file under
  // the target's name.
  SyncFile(temp.Descriptor());
  temp.Publish(kTemporarySuffix);
  temp.Close();
  temp.RenameOver(target.Name);
  SyncDirectory(target.Folder.Get());
  return true;
}
