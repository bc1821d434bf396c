#pragma once

#include <memory>
#include <string_view>

#include "components/foundation/component.h"

class QUndoStack;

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
};

// The editing history of a window, on the toolkit's undo stack: steps that the program has done
// are added; Undo and Redo walk through them. A failure in a step reaches the caller of Undo or
// Redo, after the history has moved past the step.
class TUndoHistory : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TUndoHistory";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TUndoHistory(TComponent* AOwner);
  ~TUndoHistory() override;

  // Adds a step that is already done: the redo steps beyond the current one are dropped, and
  // the step may merge into the one before it.
  void Add(std::unique_ptr<TUndoStep> step);
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // The number of steps, done and undone.
  int Count() const;
  // The number of steps that Undo can take back.
  int Index() const;
  void Clear();

 private:
  std::unique_ptr<QUndoStack> stack_;
};
