#pragma once

#include <QGroupBox>

#include "components/foundation/control.h"

// A framed, captioned area that holds controls; it takes no focus itself.
class TGroupBox : public TWidgetControl<QGroupBox, TWinControl> {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TGroupBox";
  std::string_view ClassName() const override { return ClassNameOf; }

  TGroupBox(TComponent* AOwner, TWinControl* AParent);

  QString Caption() const { return title(); }
  void SetCaption(const QString& value) { setTitle(value); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  // The style's caption, and a frame that stands out from the window under any palette (the
  // style's own frame is a fixed grey picture, hardly seen on a dark window).
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Where the caption and the frame go. Asking the style lays out the caption's text, which
  // costs more than the rest of a paint, so it is asked once for each size and caption; most
  // paints (a slider's step, an uncovered strip) do not reach the caption and skip it.
  struct TPlaces {
    bool valid = false;
    QSize size;
    QString caption;
    QRect frame;
    QRect captionArea;  // the text and, if the box is checkable, its check box
  };
  const TPlaces& Places();

  TPlaces places_;
};
