/*
 * Lets a window take one dropped file: drag events and the drop apply the same check, and the drop
 * queues the stored handler on the window.
 */
#include "components/forms/file_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>
#include <utility>

namespace {

// The one local file, not a folder, that a drag carries; empty for anything else.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
    return {};
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile())
    return {};
  const QString path = url.toLocalFile();
  return QFileInfo(path).isFile() ? path : QString();
}

bool TakeAsCopy(QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction)) {
    event.ignore();
    return false;
  }
  // Replaces a proposed move, so the source is told copy.
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

}  // namespace

void TFileDropTarget::SetOnDropped(QWidget& window, TDroppedEvent event) {
  onDropped_ = std::move(event);
  window.setAcceptDrops(static_cast<bool>(onDropped_));
}

void TFileDropTarget::DragOver(QDragMoveEvent& event) const {
  if (onDropped_ && !DroppedFile(event.mimeData()).isEmpty())
    TakeAsCopy(event);
  else
    event.ignore();
}

void TFileDropTarget::Drop(QWidget& window, QDropEvent& event) {
  const QString path = DroppedFile(event.mimeData());
  if (!onDropped_ || path.isEmpty() || !TakeAsCopy(event)) {
    event.ignore();
    return;
  }
  // Qt discards the queued call if the window is destroyed first; this object must still exist
  // when it runs.
  QMetaObject::invokeMethod(
      &window,
      [this, path] {
        // The handler may have been cleared between the drop and this call.
        if (onDropped_)
          onDropped_(path);
      },
      Qt::QueuedConnection);
}
