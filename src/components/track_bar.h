#pragma once

#include <QSlider>

#include "components/control.h"

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider with a tick mark at every position, on the right of a vertical slider (below a
// horizontal one). A vertical slider has its maximum at the top.
//
// OnChange is raised, with the new position readable, each time the position really changes.
// A change made by the program (SetPosition, SetMin, SetMax) raises it directly from here,
// so that a failure in the handler reaches the caller; a change made by the user raises it
// through the event dispatch.
class TTrackBar : public QSlider, public TControl {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TTrackBar";
  std::string_view ClassName() const override { return ClassNameOf; }

  TTrackBar(TComponent* AOwner, TWinControl* AParent);

  TNotifyEvent OnChange;

  int Position() const { return value(); }
  // Clamped to Min..Max; setting the position it already has raises nothing.
  void SetPosition(int value);
  int Min() const { return minimum(); }
  void SetMin(int value);
  int Max() const { return maximum(); }
  void SetMax(int value);
  // Step of an arrow key.
  int LineSize() const { return singleStep(); }
  void SetLineSize(int value) { setSingleStep(value); }
  // Step of a page key or a click on the track.
  int PageSize() const { return pageStep(); }
  void SetPageSize(int value) { setPageStep(value); }
  TTrackBarOrientation Orientation() const;
  void SetOrientation(TTrackBarOrientation value);

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  void sliderChange(SliderChange change) override;

 private:
  // Runs a change made by the program, then raises OnChange if the position moved.
  template <class Change>
  void ProgramChange(Change change);

  bool programChanging_ = false;
};
