#pragma once

#include <QString>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "components/foundation/component.h"

class QContextMenuEvent;
class QWidget;
class TWinControl;

// Where a context menu is asked for, in screen coordinates, and whether by the keyboard (the
// Menu key, Shift+F10) rather than the right button.
struct TContextPopupPlace {
  int ScreenX = 0;
  int ScreenY = 0;
  bool FromKeyboard = false;
};
using TContextPopupEvent = std::function<void(TObject* Sender, const TContextPopupPlace& Place)>;

// The system colours that a window description may name.
enum TColor { clDlgWindow, clBtnFace, clWindow };

// A visible component: a toolkit widget placed in its parent.
//
// Places are kept as the window descriptions give them: Left and Bottom are the lower-left
// corner relative to the lower-left corner of the parent, y growing upwards. The toolkit
// counts from the top, so the widget's top is the parent's client height minus Bottom minus
// Height; a control therefore keeps its distance from the parent's bottom edge.
//
// Control classes derive from TWidgetControl (below), which builds the widget before this part.
class TControl : public TComponent {
 public:
  ~TControl() override;

  QWidget& Widget() const { return widget_; }
  TWinControl* Parent() const { return parent_; }

  int Left() const { return left_; }
  int Bottom() const { return bottom_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, bottom_, width_, height_); }
  void SetBottom(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, bottom_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, bottom_, width_, value); }
  virtual void SetBounds(int left, int bottom, int width, int height);

  // Position in the parent's Tab sequence; controls without one follow in creation order.
  static constexpr int NoTabOrder = INT_MAX;
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int value) { tabOrder_ = value; }

  TColor Color() const { return color_; }
  void SetColor(TColor value);

  // Font.Name: the families tried for it are the named one and, where that is not installed,
  // one of this system's fonts of similar width (FontFamiliesFor).
  void SetFontName(const QString& family);
  // Font.Size in points; a size below one is refused.
  void SetFontSize(int points);

  // The name by which assistive technology speaks of the control.
  void SetAccessibleName(const QString& name);
  // The hint that shows while the pointer rests on the control.
  QString Hint() const;
  void SetHint(const QString& hint);

  // Raised, through the event dispatch, when the user asks for the control's context menu.
  // Without a handler the toolkit's own menu, if any, shows.
  TContextPopupEvent OnContextPopup;

  void SetName(std::string_view name) override;
  void SetProperty(std::string_view name, const TPropertyValue& value) override;
  void Loaded() override;

 protected:
  // widget is the control's own toolkit part, already constructed: the constructor places it.
  TControl(TComponent* AOwner, TWinControl* AParent, QWidget& widget, int defaultWidth,
           int defaultHeight);

  // Moves the widget to the stored place; does nothing while the description is read.
  virtual void ApplyBounds();

  // Raises OnContextPopup for the toolkit's request; false when there is no handler.
  bool ContextPopup(QContextMenuEvent& event);

 private:
  friend class TWinControl;

  QWidget& widget_;
  TWinControl* parent_;
  int left_ = 0;
  int bottom_ = 0;
  int width_;
  int height_;
  int tabOrder_ = NoTabOrder;
  TColor color_ = clDlgWindow;
};

// A control that holds other controls: the form and the group boxes.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  // Height of the area in which the children's Bottom is counted.
  virtual int ClientHeight() const { return Height(); }

  const std::vector<TControl*>& Controls() const { return controls_; }

 protected:
  // Appends the widgets that take focus by Tab, depth first in Tab order.
  void AppendTabSequence(std::vector<QWidget*>& sequence) const;

 private:
  friend class TControl;

  std::vector<TControl*> controls_;
};

// The base of every control class: the toolkit's widget class QtWidget together with the layer's
// Base (TControl, or TWinControl for controls that hold others). The widget is built first, in
// the parent's widget, since the layer's part places it as soon as it exists; deriving from
// this template is the only way to get that order, which two bases listed by hand get right
// only while the widget comes first.
template <class QtWidget, class Base = TControl>
class TWidgetControl : public QtWidget, public Base {
 protected:
  // Extra arguments go to the widget's constructor, before its parent.
  template <class... WidgetArguments>
  TWidgetControl(TComponent* AOwner, TWinControl* AParent, int defaultWidth, int defaultHeight,
                 WidgetArguments&&... widgetArguments)
      : QtWidget(std::forward<WidgetArguments>(widgetArguments)...,
                 AParent != nullptr ? &AParent->Widget() : nullptr),
        Base(AOwner, AParent, static_cast<QWidget&>(*this), defaultWidth, defaultHeight) {}

  void contextMenuEvent(QContextMenuEvent* event) override {
    if (!this->ContextPopup(*event))
      QtWidget::contextMenuEvent(event);
  }
};
