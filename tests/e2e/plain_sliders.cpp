// A reference for what a screen reader says of plain toolkit widgets: a window of stock Qt
// sliders and check boxes, named like the program's first bands, with nothing of our component
// layer. orca_transcript.sh plays the same keys to it and to the program, so that what Orca says
// of the program can be told apart from what it says of any Qt 6 window.
//   e2e_plain_sliders

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSlider>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Adds a channel's group; returns its first slider.
QSlider* AddChannel(QHBoxLayout* row, const QString& title, const QString& channel) {
  auto* group = new QGroupBox(title);
  auto* columns = new QHBoxLayout(group);
  QSlider* first = nullptr;
  for (int band = 1; band <= 2; ++band) {
    auto* column = new QVBoxLayout;
    auto* slider = new QSlider(Qt::Vertical);
    slider->setRange(-12, 12);
    slider->setPageStep(5);
    slider->setTickPosition(QSlider::TicksRight);
    slider->setAccessibleName(QStringLiteral("%1 channel, band %2").arg(channel).arg(band));
    auto* mute = new QCheckBox;
    mute->setAccessibleName(
        QStringLiteral("Mute %1 channel, band %2").arg(channel.toLower()).arg(band));
    column->addWidget(mute);
    column->addWidget(slider);
    columns->addLayout(column);
    // As in the program, Tab goes from slider to slider, the boxes after them.
    if (first == nullptr)
      first = slider;
    else
      QWidget::setTabOrder(first, slider);
  }
  row->addWidget(group);
  return first;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("plain sliders"));
  auto* layout = new QVBoxLayout(&window);
  auto* row = new QHBoxLayout;
  QSlider* first = AddChannel(row, QStringLiteral("Left Channel"), QStringLiteral("Left"));
  AddChannel(row, QStringLiteral("Right Channel"), QStringLiteral("Right"));
  layout->addLayout(row);
  auto* lock = new QCheckBox(QStringLiteral("Lock right/left"));
  lock->setChecked(true);
  layout->addWidget(lock);
  // The program starts with the focus on its first slider.
  first->setFocus();
  window.show();
  return QApplication::exec();
}
