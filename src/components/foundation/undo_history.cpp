#include "components/foundation/undo_history.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <exception>
#include <utility>

namespace {

// The toolkit calls undo() and redo() from its own frames, through which no exception may
// unwind: a failure is kept and thrown again once the toolkit has returned.
class TStepCommand : public QUndoCommand {
 public:
  TStepCommand(std::unique_ptr<TUndoStep> step, std::exception_ptr& failure)
      : step_(std::move(step)), failure_(failure) {}

  void undo() override {
    Run([this] { step_->Undo(); });
  }
  void redo() override {
    // The stack redoes every step that it is given; ours are done already.
    if (std::exchange(done_, false))
      return;
    Run([this] { step_->Redo(); });
  }
  int id() const override { return 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const bool merged = step_->MergeWith(*static_cast<const TStepCommand*>(other)->step_);
    if (merged)
      setObsolete(step_->Empty());
    return merged;
  }

 private:
  template <class Action>
  void Run(Action action) {
    try {
      action();
    } catch (...) {
      if (!failure_)
        failure_ = std::current_exception();
    }
  }

  std::unique_ptr<TUndoStep> step_;
  std::exception_ptr& failure_;
  bool done_ = true;
};

std::exception_ptr g_failure;

void RethrowFailure() {
  if (std::exception_ptr failure = std::exchange(g_failure, nullptr))
    std::rethrow_exception(failure);
}

}  // namespace

TUndoHistory::TUndoHistory(TComponent* AOwner)
    : TComponent(AOwner), stack_(std::make_unique<QUndoStack>()) {}

TUndoHistory::~TUndoHistory() = default;

void TUndoHistory::Add(std::unique_ptr<TUndoStep> step) {
  stack_->push(new TStepCommand(std::move(step), g_failure));
  RethrowFailure();
}

void TUndoHistory::Undo() {
  stack_->undo();
  RethrowFailure();
}

void TUndoHistory::Redo() {
  stack_->redo();
  RethrowFailure();
}

bool TUndoHistory::CanUndo() const {
  return stack_->canUndo();
}

bool TUndoHistory::CanRedo() const {
  return stack_->canRedo();
}

int TUndoHistory::Count() const {
  return stack_->count();
}

int TUndoHistory::Index() const {
  return stack_->index();
}

void TUndoHistory::Clear() {
  stack_->clear();
}
