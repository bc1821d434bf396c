#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

// A small label beside a control, such as a slider's value while the user moves it: a child of
// the control's window, drawn above the other controls, that takes no input and never takes the
// focus. Being no window of its own, it needs nothing of the window system (a Wayland compositor
// places no window for it, and it cannot be left behind when the control moves), and assistive
// tools meet no extra window while it shows. Drawn from the palette's tooltip roles.
//
// Its size is measured once, for the widest value ("+12 dB"), so that following a moving control
// costs no text measuring and no layout: a move repaints what the label leaves and what it now
// covers, a new text the label alone.
class TValueBubble : public QWidget {
  Q_OBJECT

 public:
  explicit TValueBubble(QWidget* window);

  // Shows the text beside the control edge at `middleY` (coordinates of the window): its left edge
  // at `right`, or, where the window would cut it off there, its right edge at `left`.
  void ShowBeside(const QString& text, int left, int right, int middleY);
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Measure();

  QString text_;
  QSize size_;
};
