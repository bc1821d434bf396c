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
};
