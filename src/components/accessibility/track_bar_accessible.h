#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

class TTrackBar;

// What assistive technology sees of a TTrackBar: a slider whose value it can read and set, and
// whose value text is the one the slider formats (such as "+3 dB"), not a bare number.
class TTrackBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TTrackBarAccessible(TTrackBar* trackBar);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;

  QVariant currentValue() const override;
  // Assistive technology moving the slider acts as the user does.
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  TTrackBar* TrackBar() const;
};

// Makes queryAccessibleInterface hand out TTrackBarAccessible for every TTrackBar; the toolkit
// connection (TToolkitConnection) does so once. Installing costs nothing further: the factory
// runs only when an assistive tool asks for a slider.
void InstallTrackBarAccessibility();
