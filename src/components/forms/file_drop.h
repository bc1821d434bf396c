#pragma once

#include <QString>
#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QWidget;

// Takes a file dropped from a file manager onto a window, by its full path: exactly one existing
// file that is not a folder. Anything else (several files, folders, text) is refused, so the
// cursor shows that it cannot be dropped. A drop is taken as a copy whatever the source proposes
// (the file is only read; a drop taken as a move tells a file manager to delete the file
// afterwards), and refused where a copy is not offered.
class TFileDropTarget {
 public:
  using TDroppedEvent = std::function<void(const QString& FileName)>;

  // Sets what a drop raises, and lets the window take drops while it is set.
  void SetOnDropped(QWidget& window, TDroppedEvent event);

  // The window's drag enter and drag move events.
  void DragOver(QDragMoveEvent& event) const;
  // The window's drop event. The handler runs after the drop has ended, queued on the window,
  // so that a message box it shows does not hold up the file manager.
  void Drop(QWidget& window, QDropEvent& event);

 private:
  TDroppedEvent onDropped_;
};
