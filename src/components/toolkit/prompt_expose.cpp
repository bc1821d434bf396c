#include "components/toolkit/prompt_expose.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QByteArray>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "components/foundation/platform.h"

namespace {

class TPromptExpose : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
    if (eventType != "xcb_generic_event_t")
      return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_EXPOSE)
      return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    QWidget* window = TopLevel(expose->window);
    // The server sends one event a rectangle, `count` saying how many of the series follow. A
    // series taken on is finished here, so that the toolkit never sees half of one.
    if (expose->window != seriesWindow_) {
      if (window == nullptr || !Ready(*window))
        return false;
      seriesWindow_ = expose->window;
      series_ = QRegion();
    }
    series_ += QRect(expose->x, expose->y, expose->width, expose->height);
    if (expose->count != 0)
      return true;
    if (window != nullptr && Ready(*window))
      window->backingStore()->flush(series_, window->windowHandle());
    else if (window != nullptr)
      window->update(series_);
    seriesWindow_ = 0;
    series_ = QRegion();
    return true;
  }

 private:
  static QWidget* TopLevel(xcb_window_t id) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->internalWinId() == id)
        return widget;
    }
    return nullptr;
  }

  // Shown by the toolkit, with a full picture of it at the screen's own scale.
  static bool Ready(QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QBackingStore* store = window.backingStore();
    return handle != nullptr && handle->isExposed() && window.isVisible() &&
           window.updatesEnabled() && handle->devicePixelRatio() == 1.0 && store != nullptr &&
           store->size() == window.size();
  }

  xcb_window_t seriesWindow_ = 0;
  QRegion series_;
};

}  // namespace

void InstallPromptExpose() {
  static TPromptExpose filter;
  if (IsX11())
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}
