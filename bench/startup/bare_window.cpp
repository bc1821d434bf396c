// An empty fixed-size window of the equalizer's size: the floor of what any Qt Widgets program
// pays to put a window on the screen. The start-up benchmark prints every figure against it too,
// for scale.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setFixedSize(830, 414);
  window.show();
  return app.exec();
}
