#include "components/controls/value_bubble.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kPadding = 3;  // pixels between the frame and the text

}  // namespace

TValueBubble::TValueBubble()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

void TValueBubble::ShowAt(const QString& text, int left, int middleY) {
  text_ = text;
  const QFontMetrics metrics(font());
  // Wide enough for the widest value, so that the bubble does not change its size while moving.
  const int width = std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance("+12 dB"));
  const QSize size(width + 2 * kPadding + 2, metrics.height() + 2 * kPadding);
  setGeometry(left, middleY - size.height() / 2, size.width(), size.height());
  update();
  show();
}

void TValueBubble::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colors = palette();
  painter.fillRect(rect(), colors.color(QPalette::ToolTipText));
  painter.fillRect(rect().adjusted(1, 1, -1, -1), colors.color(QPalette::ToolTipBase));
  painter.setPen(colors.color(QPalette::ToolTipText));
  painter.drawText(rect(), Qt::AlignCenter, text_);
}
