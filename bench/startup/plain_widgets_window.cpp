// The equalizer window built directly from Qt widgets: the same 142 widgets at the same places as
// the program's window, and nothing else (no component layer, no stored description, no model, no
// handlers). The start-up benchmark compares the program against it, so that it shows what our
// own layers add on top of what Qt costs anyway. The labels ask for the same typefaces as the
// program's (FontFamiliesFor, a plain function), so that both draw the same glyphs from the same
// font files.

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QWidget>

#include "components/foundation/system_fonts.h"

namespace {

constexpr int kBands = 32;

void addChannelControls(QGroupBox* group) {
  for (int band = 1; band <= kBands; ++band) {
    auto* slider = new QSlider(Qt::Vertical, group);
    slider->setRange(-12, 12);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setTickInterval(1);
    slider->setGeometry(8 + 24 * (band - 1), 36, 21, 120);

    auto* mute = new QCheckBox(group);
    mute->setGeometry(12 + 24 * (band - 1), 16, 17, 20);
  }

  QFont labelFont;
  labelFont.setFamilies(FontFamiliesFor(QStringLiteral("WarpSans")));
  labelFont.setPointSize(9);
  struct LabelPlace {
    const char* text;
    int x, y, width, height;
  };
  const LabelPlace labels[] = {
      {"+12 dB", 780, 36, 37, 20},
      {"0 dB", 780, 88, 37, 20},
      {"-12 dB", 780, 140, 37, 20},
      {"Mute", 784, 16, 29, 16},
  };
  for (const LabelPlace& place : labels) {
    auto* label = new QLabel(QString::fromLatin1(place.text), group);
    label->setFont(labelFont);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place.x, place.y, place.width, place.height);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QWidget window;
  window.setWindowTitle(QStringLiteral("larkspur equalizer"));
  window.setFixedSize(830, 414);

  auto* left = new QGroupBox(QStringLiteral("Left Channel"), &window);
  left->setGeometry(4, 2, 821, 180);
  addChannelControls(left);

  auto* lock = new QCheckBox(QStringLiteral("Lock right/left"), &window);
  lock->setGeometry(8, 382, 130, 20);
  lock->setChecked(true);

  auto* save = new QPushButton(QStringLiteral("Save"), &window);
  save->setGeometry(740, 376, 80, 30);
  auto* load = new QPushButton(QStringLiteral("Load"), &window);
  load->setGeometry(652, 376, 80, 30);
  auto* reset = new QPushButton(QStringLiteral("Reset"), &window);
  reset->setGeometry(520, 376, 80, 30);

  auto* right = new QGroupBox(QStringLiteral("Right Channel"), &window);
  right->setGeometry(4, 186, 821, 180);
  addChannelControls(right);

  window.show();
  return app.exec();
}
