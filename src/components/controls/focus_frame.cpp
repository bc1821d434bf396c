/*
 * Picks colours from the palette by measuring their contrast with the background they are drawn
 * on. The focus colour is the highlight or the text colour, while the outline tries growing mixes
 * of text into background. Both fall back on the text colour paired with the background role,
 * which is returned without a contrast test.
 */
#include "components/controls/focus_frame.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <cmath>

namespace {

constexpr double kMinimumContrast = 3.0;
constexpr int kFrameWidth = 1;

// Turns an sRGB channel from 0 to 1 into linear light, which the luminance weights below need.
double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& color) {
  return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) +
         0.0722 * Linear(color.blueF());
}

// The text colour that the palette pairs with a background role.
QPalette::ColorRole TextRoleOn(QPalette::ColorRole background) {
  switch (background) {
    case QPalette::Button:
      return QPalette::ButtonText;
    case QPalette::Base:
      return QPalette::Text;
    default:
      return QPalette::WindowText;
  }
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // Taking the lighter colour on top makes the order of the arguments irrelevant and the result at
  // least 1. The 0.05 also keeps the divisor above zero for black: white on black gives 1.05 /
  // 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor FocusFrameColor(const QPalette& palette, QPalette::ColorRole background) {
  const QColor behind = palette.color(background);
  const QColor highlight = palette.color(QPalette::Highlight);
  if (ContrastRatio(highlight, behind) >= kMinimumContrast)
    return highlight;
  return palette.color(TextRoleOn(background));
}

QColor OutlineColor(const QPalette& palette, QPalette::ColorRole background) {
  const QColor behind = palette.color(background);
  const QColor text = palette.color(TextRoleOn(background));
  // Tenths of the text colour, from a faint line to the text colour itself.
  for (int tenths = 3; tenths < 10; ++tenths) {
    // With black text on white, 0.3 gives a contrast of about 2.1 and 0.4 about 2.8, so the grey
    // at 0.5, with about 4.0, is returned.
    const double t = tenths / 10.0;
    const QColor mixed = QColor::fromRgbF(
        static_cast<float>(behind.redF() + t * (text.redF() - behind.redF())),
        static_cast<float>(behind.greenF() + t * (text.greenF() - behind.greenF())),
        static_cast<float>(behind.blueF() + t * (text.blueF() - behind.blueF())));
    if (ContrastRatio(mixed, behind) >= kMinimumContrast)
      return mixed;
  }
  return text;
}

void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette,
                    QPalette::ColorRole background) {
  const QColor color = FocusFrameColor(palette, background);
  const int w = kFrameWidth;
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), color);
  // The bottom of a QRect is its last row, so the strip starts at bottom - w + 1 to stay inside;
  // the right edge below works alike.
  painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), color);
  painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), color);
  painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), color);
}
