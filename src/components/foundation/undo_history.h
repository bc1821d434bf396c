#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string_view>

#include "components/foundation/component.h"

// One step of an editing history, already done when it is added.
class TUndoStep {
 public:
  virtual ~TUndoStep() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  // Takes in the step that follows this one directly, so that both become one step; false
  // leaves them apart. A step that merged into nothing (Empty) leaves the history.
  virtual bool MergeWith(const TUndoStep& /*later*/) { return false; }
  virtual bool Empty() const { return false; }
  // The memory that the step holds, itself included, in bytes: what the history's byte limit
  // counts.
  virtual std::size_t Size() const = 0;
};

// The editing history of a window: steps that the program has done are added; Undo and Redo
// walk through them. A failure in a step reaches the caller of Undo or Redo, after the history
// has moved past the step.
//
// The history is bounded, however long the session: once it holds more than MaxSteps steps, or
// its steps hold more than MaxBytes, the oldest steps are dropped. The step limit is the length
// of the walk back that anyone uses; the byte limit holds whatever the steps keep, from a key
// step's one value to a load's every band. The newest step always stays.
class TUndoHistory : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TUndoHistory";
  std::string_view ClassName() const override { return ClassNameOf; }

  static constexpr int DefaultMaxSteps = 1000;
  static constexpr std::size_t DefaultMaxBytes = 256 * 1024;

  explicit TUndoHistory(TComponent* AOwner);
  ~TUndoHistory() override;

  // Drops the oldest steps at once if the history holds more.
  void SetLimits(int maxSteps, std::size_t maxBytes);
  int MaxSteps() const { return maxSteps_; }
  std::size_t MaxBytes() const { return maxBytes_; }

  // Adds a step that is already done: the redo steps beyond the current one are dropped, and
  // the step may merge into the one before it.
  void Add(std::unique_ptr<TUndoStep> step);
  void Undo();
  void Redo();
  bool CanUndo() const { return index_ > 0; }
  bool CanRedo() const { return index_ < Count(); }
  // The number of steps, done and undone.
  int Count() const { return static_cast<int>(steps_.size()); }
  // The number of steps that Undo can take back.
  int Index() const { return index_; }
  // What the steps hold (their Size), in bytes.
  std::size_t Bytes() const { return bytes_; }
  // How many of the oldest steps have been dropped for the limits so far: step Index() of the
  // history is step Dropped() + Index() of everything the session has done.
  long long Dropped() const { return dropped_; }
  void Clear();

 private:
  void DropOldest();

  std::deque<std::unique_ptr<TUndoStep>> steps_;
  int index_ = 0;
  std::size_t bytes_ = 0;
  long long dropped_ = 0;
  int maxSteps_ = DefaultMaxSteps;
  std::size_t maxBytes_ = DefaultMaxBytes;
};
