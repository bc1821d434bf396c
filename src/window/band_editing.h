#pragma once

#include "components/foundation/undo_history.h"
#include "settings/band_changes.h"
#include "settings/band_settings.h"

// The window's editing history: each action of the user on the bands becomes one step that
// undo takes back and redo makes again, through the band settings, so that the controls and a
// later save follow. The lock flag is not part of it.
//
// An action is the code that runs for one input of the user, framed by a TAction. Changes made
// inside it, including those that the controls report back while following the settings, are
// one step when the outermost frame ends. A drag or a hold on a slider is framed by THold at
// each change and ends with Commit when the press ends. Steps of the same slider by key or wheel
// (a merge source) merge until another action comes.
class TBandEditing {
 public:
  explicit TBandEditing(TBandSettings& settings);

  class TAction {
   public:
    // mergeSource: the control whose key or wheel steps merge; nullptr for an action that
    // never merges.
    explicit TAction(TBandEditing& editing, const void* mergeSource = nullptr);
    ~TAction();
    TAction(const TAction&) = delete;
    TAction& operator=(const TAction&) = delete;

   private:
    TBandEditing& editing_;
    const void* mergeSource_;
  };

  // Changes that belong to a step that ends later (with Commit).
  class THold {
   public:
    explicit THold(TBandEditing& editing) : editing_(editing) { ++editing_.depth_; }
    ~THold() { --editing_.depth_; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TBandEditing& editing_;
  };

  // True inside an action, an undo or a redo: a change reported now belongs to it.
  bool InAction() const { return depth_ > 0; }
  // Makes one step of what changed since the last step, if anything did; ends any merging.
  void Commit() { Commit(nullptr); }
  void Undo();
  void Redo();
  const TUndoHistory& History() const { return history_; }

 private:
  void Commit(const void* mergeSource);
  // After undo and redo: the history's state is the settings' state.
  void Resynchronize();

  TBandSettings& settings_;
  TUndoHistory history_{nullptr};
  TBandState committed_;
  int depth_ = 0;
  const void* mergeSource_ = nullptr;
  int mergeRun_ = 0;
};
