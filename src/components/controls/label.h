#pragma once

#include <QLabel>

#include "components/foundation/control.h"

// A line of text, left-aligned from the top; it keeps its size whatever its text.
class TLabel : public TWidgetControl<QLabel> {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TLabel";
  std::string_view ClassName() const override { return ClassNameOf; }

  TLabel(TComponent* AOwner, TWinControl* AParent);

  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }

  void SetProperty(std::string_view name, const TPropertyValue& value) override;
};
