#include "components/accessibility/track_bar_accessible.h"

#include "components/controls/track_bar.h"

namespace {

QAccessibleInterface* TrackBarAccessibleFactory(const QString& className, QObject* object) {
  if (className != QLatin1StringView(TTrackBar::staticMetaObject.className()))
    return nullptr;
  auto* trackBar = qobject_cast<TTrackBar*>(object);
  return trackBar != nullptr ? new TTrackBarAccessible(trackBar) : nullptr;
}

}  // namespace

TTrackBarAccessible::TTrackBarAccessible(TTrackBar* trackBar)
    : QAccessibleWidget(trackBar, QAccessible::Slider) {}

TTrackBar* TTrackBarAccessible::TrackBar() const {
  return static_cast<TTrackBar*>(widget());
}

void* TTrackBarAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::ValueInterface)
    return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString TTrackBarAccessible::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Value:
      return TrackBar()->ValueText();
    case QAccessible::Description:
      // The widget's default falls back to the tooltip, which repeats the name and the value
      // that a screen reader has just spoken.
      return widget()->accessibleDescription();
    default:
      return QAccessibleWidget::text(t);
  }
}

QVariant TTrackBarAccessible::currentValue() const {
  return TrackBar()->Position();
}

void TTrackBarAccessible::setCurrentValue(const QVariant& value) {
  // Not SetPosition: the handler runs through the event dispatch, as after a key press.
  TrackBar()->UserSetPosition(value.toInt());
}

QVariant TTrackBarAccessible::maximumValue() const {
  return TrackBar()->Max();
}

QVariant TTrackBarAccessible::minimumValue() const {
  return TrackBar()->Min();
}

QVariant TTrackBarAccessible::minimumStepSize() const {
  return TrackBar()->LineSize();
}

void InstallTrackBarAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(&TrackBarAccessibleFactory);
    return true;
  }();
  (void)installed;
}
