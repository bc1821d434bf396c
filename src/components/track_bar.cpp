/*
 * Wraps a Qt slider as a component whose properties can be set by name, and turns value changes
 * into OnChange events. SetProperty passes each name it knows to its setter or to OnChange. The
 * Position, Min and Max setters run through ProgramChange, whose flag keeps sliderChange from
 * dispatching the same change a second time.
 */
#include "components/track_bar.h"

#include "components/event_dispatch.h"
#include "components/property_value.h"
#include "runtime/exceptions.h"

TTrackBar::TTrackBar(TComponent* AOwner, TWinControl* AParent)
    : QSlider(Qt::Horizontal, AParent != nullptr ? &AParent->Widget() : nullptr),
      TControl(AOwner, AParent, *this, 100, 45) {
  setRange(0, 10);
  setSingleStep(1);
  setPageStep(5);
  setTickInterval(1);
  setTickPosition(QSlider::TicksBelow);  // the right-hand side when vertical
}

template <class Change>
void TTrackBar::ProgramChange(Change change) {
  const int before = value();
  programChanging_ = true;
  change();
  programChanging_ = false;
  // The flag is already down here, so a user's change made while the handler runs is still
  // dispatched.
  if (value() != before && !Loading() && OnChange)
    OnChange(this);
}

void TTrackBar::SetPosition(int position) {
  ProgramChange([this, position] { setValue(position); });
}

void TTrackBar::SetMin(int value) {
  // Raising the minimum can push the position: at 0, SetMin(3) moves it to 3 and raises OnChange
  // once.
  ProgramChange([this, value] { setMinimum(value); });
}

void TTrackBar::SetMax(int value) {
  ProgramChange([this, value] { setMaximum(value); });
}

TTrackBarOrientation TTrackBar::Orientation() const {
  return orientation() == Qt::Vertical ? trVertical : trHorizontal;
}

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  setOrientation(value == trVertical ? Qt::Vertical : Qt::Horizontal);
}

void TTrackBar::sliderChange(SliderChange change) {
  QSlider::sliderChange(change);
  if (change == SliderValueChange && !programChanging_)
    DispatchEvent(OnChange, this);
}

void TTrackBar::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Position") {
    // The range in force clamps at once: with 0..10, Position 50 set before Max 100 stays at 10.
    SetPosition(value.AsInteger());
  } else if (name == "Min") {
    SetMin(value.AsInteger());
  } else if (name == "Max") {
    SetMax(value.AsInteger());
  } else if (name == "LineSize") {
    SetLineSize(value.AsInteger());
  } else if (name == "PageSize") {
    SetPageSize(value.AsInteger());
  } else if (name == "Orientation") {
    const std::string& orientation = value.AsIdentifier();
    // The match is exact and case-sensitive; any other identifier throws and leaves the
    // orientation as it was.
    if (orientation == "trVertical") {
      SetOrientation(trVertical);
    } else if (orientation == "trHorizontal") {
      SetOrientation(trHorizontal);
    } else {
      throw Exception("Invalid property value");
    }
  } else if (name == "OnChange") {
    OnChange = value.AsEvent();
  } else {
    TControl::SetProperty(name, value);
  }
}
