#pragma once

#include <QBasicTimer>
#include <QPointer>
#include <QSlider>
#include <functional>
#include <memory>

#include "components/foundation/control.h"

enum TTrackBarOrientation { trHorizontal, trVertical };

// A slider with a tick mark at every position, on the right of a vertical slider (below a
// horizontal one). A vertical slider has its maximum at the top.
//
// OnChange is raised, with the new position readable, each time the position really changes,
// and once more when the user lets go of the thumb. A change made by the program (SetPosition,
// SetMin, SetMax) raises it directly from here, so that a failure in the handler reaches the
// caller; a change made by the user raises it through the event dispatch. Every change by the
// user, from the input below or from assistive technology, comes through UserSetPosition; the
// toolkit's own setValue is not for outside use.
//
// Under the user's hand, with the primary button only (the others do nothing):
// - press on the thumb: takes the focus; the thumb follows the pointer until the release;
// - press on the track beside the thumb: takes the focus; while held, every HoldInterval the
//   position moves by LineSize toward the pointer, unless the pointer is level with the thumb;
// - a click on the track (released before the first of those steps, without moving): the
//   position moves by PageSize toward the click;
// - Up/Down: +-LineSize; Page Up/Page Down: +-PageSize; Home, End, Left and Right: nothing;
// - the wheel: LineSize per notch.
// The toolkit's own slider answers some of these differently, so all of them are handled here.
//
// For the user the position is a text that the owner may format (such as "+3 dB"): assistive
// technology reads it as the slider's value, and a hint (tooltip) can show it. Both follow every
// change of the position, and each change is announced to assistive technology. Not every bridge
// to assistive technology carries the value text (the AT-SPI bridge of Qt 6.4 passes on the bare
// number only), so the slider also has a description that the owner formats, which every bridge
// carries and which is announced when it changes.
//
// The slider is drawn from the palette's roles only: a plain groove (no part of it filled, as
// there is no selection range), a tick mark at every position and the thumb, all edged in the
// text colour, and a focus rectangle (FocusFrameColor) while it has the keyboard focus.
class TValueBubble;
struct TTrackBarGeometry;

class TTrackBar : public TWidgetControl<QSlider> {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TTrackBar";
  std::string_view ClassName() const override { return ClassNameOf; }

  static constexpr int HoldInterval = 400;  // milliseconds

  TTrackBar(TComponent* AOwner, TWinControl* AParent);
  ~TTrackBar() override;

  TNotifyEvent OnChange;
  // Raised when a press of the primary button on the slider ends (released, or cut short when
  // the slider loses the focus or hides), after the OnChange events that the press caused.
  TNotifyEvent OnEndPress;
  // True from a press of the primary button until OnEndPress: the changes meanwhile belong to
  // one movement (a drag, a click or a hold on the track).
  bool Pressed() const { return press_.held; }

  int Position() const { return value(); }
  // Clamped to Min..Max; setting the position it already has raises nothing.
  void SetPosition(int value);
  // A change by the user: clamped to Min..Max like SetPosition, and OnChange raised through
  // the event dispatch if the position moved.
  void UserSetPosition(int value);
  int Min() const { return minimum(); }
  void SetMin(int value);
  int Max() const { return maximum(); }
  void SetMax(int value);
  // Step of an arrow key and of a wheel notch.
  int LineSize() const { return singleStep(); }
  void SetLineSize(int value) { setSingleStep(value); }
  // Step of a page key or a click on the track.
  int PageSize() const { return pageStep(); }
  void SetPageSize(int value) { setPageStep(value); }
  TTrackBarOrientation Orientation() const;
  void SetOrientation(TTrackBarOrientation value);

  // Turns a position into the text the user sees or hears.
  using TPositionText = std::function<QString(int position)>;
  // The value text; the bare number until a format is set.
  void SetValueFormat(TPositionText format);
  QString ValueText() const;
  // The hint for the current position; the slider has no hint until a format is set. A hint
  // that is showing when the position changes shows the new text.
  void SetHintFormat(TPositionText format);
  // The description for assistive technology at the current position; none until a format is
  // set.
  void SetDescriptionFormat(TPositionText format);
  // Formats the hint and the description anew, for formats that read more than the position
  // (such as whether the band is muted); a position change does so by itself.
  void UpdateTexts();

  // While the user moves the slider (drag, hold, keys, wheel), its value text is shown beside the
  // thumb and follows it; it hides BubbleDelay after the last change or the release. Changes by
  // the program do not show it. Off until set.
  static constexpr int BubbleDelay = 1000;  // milliseconds
  void SetShowValueWhileMoving(bool value);
  // The shown value text, or nullptr while none is shown.
  const TValueBubble* ValueBubble() const;

  // A dimmed groove, for a slider whose value is out of use (a muted band).
  bool Dimmed() const { return dimmed_; }
  void SetDimmed(bool value);

  // The thumb's place within the slider, in the toolkit's coordinates.
  QRect ThumbRect() const;

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 protected:
  bool event(QEvent* event) override;
  void sliderChange(SliderChange change) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Raises OnChange after a change by the program (SetPosition, SetMin, SetMax) if it moved the
  // position from `before`.
  void ChangedByProgram(int before);
  // The toolkit's setter, for SetPosition and UserSetPosition only.
  using QSlider::setValue;
  // UserSetPosition a number of positions away from the current one.
  void UserMoveBy(int delta);
  // Where the slider's parts lie now, asked of the style.
  TTrackBarGeometry Geometry() const;

  void UpdateHint();
  void UpdateDescription();
  // Shows the value beside the thumb, and hides it BubbleDelay later unless a press lasts.
  void ShowBubble();
  void HideBubble();
  // The value's box in this slider's coordinates; empty while it does not show.
  QRect BubbleRect() const;
  // Repaints what a change of position alters (TTrackBarGeometry::ChangedBand), given the value's
  // box before and after the change.
  void UpdateChangedBand(const QRect& bubbleBefore, const QRect& bubbleAfter);

  // Ends the part of a press that follows the pointer: the drag or the hold.
  void EndPress();
  // Ends the movement that a press began and raises OnEndPress.
  void FinishPress();

  enum class TPress { None, Thumb, Track };
  // A press of the primary button, from mousePressEvent until OnEndPress.
  struct TPressState {
    bool held = false;           // from the press until OnEndPress: Pressed()
    TPress kind = TPress::None;  // what was pressed; None again once EndPress has run
    QPoint start;                // where the press began
    QPoint pointer;              // where the pointer is now
    int thumbGrabOffset = 0;     // from the thumb's start to the pointer, along the axis
    int clickDirection = 0;      // toward the press on the track: +1 or -1
    bool pointerMoved = false;   // by the drag distance or more since the press
    bool holdStepped = false;    // the hold has moved the position at least once
    QBasicTimer holdTimer;       // steps the position every HoldInterval while the track is held
  };

  TPositionText valueFormat_;
  TPositionText hintFormat_;
  TPositionText descriptionFormat_;
  bool userChanging_ = false;  // the change under way is the user's (UserSetPosition)
  TPressState press_;
  int wheelRemainder_ = 0;  // eighths of a degree not yet used up by whole notches
  bool showValueWhileMoving_ = false;
  QPointer<TValueBubble> bubble_;  // a child of the window, made on first use
  QBasicTimer bubbleTimer_;
  bool dimmed_ = false;
  QRect paintedThumb_;  // where the last paint drew the thumb; empty before the first
};
