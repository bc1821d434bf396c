#include "components/foundation/undo_history.h"

#include <utility>

TUndoHistory::TUndoHistory(TComponent* AOwner) : TComponent(AOwner) {}

TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::SetLimits(int maxSteps, std::size_t maxBytes) {
  maxSteps_ = maxSteps;
  maxBytes_ = maxBytes;
  DropOldest();
}

void TUndoHistory::Add(std::unique_ptr<TUndoStep> step) {
  // Undone steps are out of reach once another step is done.
  while (Count() > index_) {
    bytes_ -= steps_.back()->Size();
    steps_.pop_back();
  }
  if (!steps_.empty()) {
    TUndoStep& last = *steps_.back();
    const std::size_t lastSize = last.Size();
    if (last.MergeWith(*step)) {
      bytes_ = bytes_ - lastSize + last.Size();
      if (last.Empty()) {
        bytes_ -= last.Size();
        steps_.pop_back();
        --index_;
      }
      DropOldest();
      return;
    }
  }
  if (step->Empty())
    return;
  bytes_ += step->Size();
  steps_.push_back(std::move(step));
  ++index_;
  DropOldest();
}

void TUndoHistory::DropOldest() {
  while (Count() > 1 && (Count() > maxSteps_ || bytes_ > maxBytes_)) {
    bytes_ -= steps_.front()->Size();
    steps_.pop_front();
    ++dropped_;
    if (index_ > 0)
      --index_;
  }
}

void TUndoHistory::Undo() {
  if (index_ == 0)
    return;
  --index_;
  steps_[static_cast<std::size_t>(index_)]->Undo();
}

void TUndoHistory::Redo() {
  if (index_ == Count())
    return;
  ++index_;
  steps_[static_cast<std::size_t>(index_ - 1)]->Redo();
}

void TUndoHistory::Clear() {
  dropped_ = 0;
  steps_.clear();
  index_ = 0;
  bytes_ = 0;
}
