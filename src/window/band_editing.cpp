/*
 * Records band edits as undo steps by comparing snapshots: Commit sets the current settings
 * against the last committed state and hands any differences to the history. TAction frames nest
 * through a shared depth counter, and the outermost commits as it ends. Undo and redo write
 * through the settings, then take a fresh snapshot.
 */
#include "window/band_editing.h"

#include <cstddef>
#include <memory>

namespace {

class TBandStep : public TUndoStep {
 public:
  TBandStep(TBandSettings& settings, const TBandChanges& changes, int mergeRun)
      : settings_(settings), changes_(changes), mergeRun_(mergeRun) {}

  void Undo() override { RestoreBefore(settings_, changes_.Unpack()); }
  void Redo() override { RestoreAfter(settings_, changes_.Unpack()); }
  bool MergeWith(const TUndoStep& later) override {
    // The cast is unchecked, so the history must hold only TBandStep objects.
    const auto& next = static_cast<const TBandStep&>(later);
    if (mergeRun_ == 0 || next.mergeRun_ != mergeRun_)
      return false;
    changes_ = TPackedBandChanges(CombineChanges(changes_.Unpack(), next.changes_.Unpack()));
    return true;
  }
  bool Empty() const override { return changes_.Empty(); }
  std::size_t Size() const override { return sizeof(*this) + changes_.HeapBytes(); }

 private:
  TBandSettings& settings_;
  // Packed: the history keeps hundreds of steps.
  TPackedBandChanges changes_;
  int mergeRun_;  // 0: never merges
};

}  // namespace

TBandEditing::TBandEditing(TBandSettings& settings)
    : settings_(settings), committed_(CurrentState(settings)) {}

TBandEditing::TAction::TAction(TBandEditing& editing, const void* mergeSource)
    : editing_(editing), mergeSource_(mergeSource) {
  ++editing_.depth_;
}

// Also when the action fails: a load that stopped at a bad number is a step too.
TBandEditing::TAction::~TAction() {
  if (--editing_.depth_ == 0)
    editing_.Commit(mergeSource_);
}

void TBandEditing::Commit(const void* mergeSource) {
  // A null source starts a new run each time; the same slider twice running keeps its number, so
  // moves 0 to 1 and 1 to 2 can merge into 0 to 2.
  if (mergeSource == nullptr || mergeSource != mergeSource_) {
    mergeSource_ = mergeSource;
    ++mergeRun_;
  }
  const TBandState now = CurrentState(settings_);
  const TBandChanges changes = ChangesBetween(committed_, now);
  committed_ = now;
  if (changes.empty())
    return;
  history_.Add(std::make_unique<TBandStep>(settings_, changes, mergeSource ? mergeRun_ : 0));
}

void TBandEditing::Resynchronize() {
  // Without this, the next Commit would record the undo itself as a new change.
  committed_ = CurrentState(settings_);
  mergeSource_ = nullptr;
  ++mergeRun_;
}

void TBandEditing::Undo() {
  Commit();  // a drag still under way ends here
  struct TDone {
    TBandEditing& editing;
    ~TDone() { editing.Resynchronize(); }
  } done{*this};
  // Keeps InAction true, so slider reports during the restore open no action of their own. It is
  // destroyed before done, also on an exception.
  const THold restoring(*this);
  history_.Undo();
}

void TBandEditing::Redo() {
  Commit();
  struct TDone {
    TBandEditing& editing;
    ~TDone() { editing.Resynchronize(); }
  } done{*this};
  const THold restoring(*this);
  history_.Redo();
}
