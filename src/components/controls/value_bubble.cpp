#include "components/controls/value_bubble.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kPadding = 3;  // pixels between the frame and the text

}  // namespace

TValueBubble::TValueBubble(QWidget* window) : QWidget(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Every pixel is painted, so nothing under it needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  hide();
  Measure();
}

void TValueBubble::Measure() {
  const QFontMetrics metrics(font());
  size_ = QSize(metrics.horizontalAdvance(QStringLiteral("+12 dB")) + 2 * kPadding + 2,
                metrics.height() + 2 * kPadding);
  resize(size_);
}

void TValueBubble::ShowBeside(const QString& text, int left, int right, int middleY) {
  const QWidget* window = parentWidget();
  int x = right;
  if (window != nullptr && x + size_.width() > window->width())
    x = left - size_.width();
  const QPoint place(x, middleY - size_.height() / 2);
  if (text != text_) {
    text_ = text;
    update();
  }
  if (place != pos()) {
    // The box is painted whole after every move, as its text changes with its place, so the
    // toolkit's copying of its old picture to the new place within the window is work thrown
    // away (on X11 a graphics context made, an area copied and the context freed by the display
    // server at every step). Moved as a see-through widget, it is only marked for painting.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    move(place);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
  }
  if (!isVisible()) {
    // Above the controls that were made after it, too.
    raise();
    show();
  }
}

void TValueBubble::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    Measure();
}

void TValueBubble::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colors = palette();
  painter.fillRect(rect(), colors.color(QPalette::ToolTipText));
  painter.fillRect(rect().adjusted(1, 1, -1, -1), colors.color(QPalette::ToolTipBase));
  painter.setPen(colors.color(QPalette::ToolTipText));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}
