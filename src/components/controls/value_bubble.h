#pragma once

#include <QString>
#include <QWidget>

// A small label of its own beside a control, such as a slider's value while the user moves it:
// a window of the tooltip kind, so that it can stand outside the control and the form, takes no
// input and never takes the focus. Drawn from the palette's tooltip roles.
class TValueBubble : public QWidget {
  Q_OBJECT

 public:
  TValueBubble();

  // Shows the text with its left edge at `left` (screen coordinates) and centred on `middleY`.
  void ShowAt(const QString& text, int left, int middleY);
  QString Text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};
