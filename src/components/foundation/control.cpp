/*
 * Places widgets in their parents and carries stored properties, Tab order and context menu
 * requests between the components and the toolkit. Setters that change the place store it and call
 * ApplyBounds, which waits while a description is being read; Loaded then applies the final place
 * once. Parent and child refer to each other, and whichever is destroyed first removes the link
 * from the other.
 */
#include "components/foundation/control.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QWidget>
#include <algorithm>

#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"
#include "components/foundation/system_fonts.h"

namespace {

constexpr TIdentifierValue<TColor> kColorNames[] = {
    {"clDlgWindow", clDlgWindow},
    {"clBtnFace", clBtnFace},
    {"clWindow", clWindow},
};

// Color has its own entry because Property only handles setters of int, bool or QString.
constexpr TProperty<TControl> kControlProperties[] = {
    Property<&TControl::SetLeft>("Left"),
    Property<&TControl::SetBottom>("Bottom"),
    Property<&TControl::SetWidth>("Width"),
    Property<&TControl::SetHeight>("Height"),
    Property<&TControl::SetTabOrder>("TabOrder"),
    {"Color", [](TControl& control,
                 const TPropertyValue& value) { control.SetColor(value.AsEnum(kColorNames)); }},
    Property<&TControl::SetFontName>("Font.Name"),
    Property<&TControl::SetFontSize>("Font.Size"),
};

}  // namespace

TControl::TControl(TComponent* AOwner, TWinControl* AParent, QWidget& widget, int defaultWidth,
                   int defaultHeight)
    : TComponent(AOwner),
      widget_(widget),
      parent_(AParent),
      width_(defaultWidth),
      height_(defaultHeight) {
  if (parent_ != nullptr)
    parent_->controls_.push_back(this);
  // During construction this is TControl's own ApplyBounds, not an override in a derived class. It
  // gives a parented widget its default size in the parent's lower-left corner.
  ApplyBounds();
}

TControl::~TControl() {
  // Null as well when the parent went first, so its list is not touched after its end.
  if (parent_ != nullptr)
    std::erase(parent_->controls_, this);
}

TWinControl::~TWinControl() {
  // The toolkit deletes child widgets only after this part is gone; let them not look back.
  for (TControl* control : controls_)
    control->parent_ = nullptr;
}

void TControl::SetBounds(int left, int bottom, int width, int height) {
  left_ = left;
  bottom_ = bottom;
  width_ = width;
  height_ = height;
  ApplyBounds();
}

void TControl::ApplyBounds() {
  // A control without a parent is a window; TForm places it on the screen itself.
  if (Loading() || parent_ == nullptr)
    return;
  // Turns the distance from the bottom into one from the top: in a parent 200 high, Bottom 10 and
  // Height 25 give a top of 165.
  widget_.setGeometry(left_, parent_->ClientHeight() - bottom_ - height_, width_, height_);
}

void TControl::SetColor(TColor value) {
  color_ = value;
  // Sets a palette role rather than a fixed colour, so the background follows the widget's
  // palette.
  switch (value) {
    case clDlgWindow:
      widget_.setBackgroundRole(QPalette::Window);
      break;
    case clBtnFace:
      widget_.setBackgroundRole(QPalette::Button);
      break;
    case clWindow:
      widget_.setBackgroundRole(QPalette::Base);
      break;
  }
}

void TControl::SetName(std::string_view name) {
  TComponent::SetName(name);
  widget_.setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TControl::SetFontName(const QString& family) {
  // Changing a copy of the current font keeps the size, as SetFontSize keeps the families, so the
  // two may be set in either order.
  QFont font = widget_.font();
  font.setFamilies(FontFamiliesFor(family));
  widget_.setFont(font);
}

void TControl::SetFontSize(int points) {
  if (points <= 0)
    TPropertyValue::Refuse();
  QFont font = widget_.font();
  font.setPointSize(points);
  widget_.setFont(font);
}

void TControl::SetAccessibleName(const QString& name) {
  widget_.setAccessibleName(name);
}

QString TControl::Hint() const {
  return widget_.toolTip();
}

void TControl::SetHint(const QString& hint) {
  widget_.setToolTip(hint);
}

void TControl::SetProperty(std::string_view name, const TPropertyValue& value) {
  // Names not listed here go to TComponent, which throws for them.
  if (!SetListedProperty(kControlProperties, *this, name, value))
    TComponent::SetProperty(name, value);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Must follow the base call, which ends loading; before it ApplyBounds would return without
  // placing the widget.
  ApplyBounds();
}

void TWinControl::AppendTabSequence(std::vector<QWidget*>& sequence) const {
  // Sorts a copy, so that controls_ stays in creation order. The stable sort keeps that order
  // among equal values, and NoTabOrder, the largest int, goes last: orders 2, none, 1 give the
  // third, first and second control.
  std::vector<TControl*> ordered = controls_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  for (const TControl* control : ordered) {
    // A container adds its children at its own position in the order, but not its own widget.
    if (const auto* container = dynamic_cast<const TWinControl*>(control)) {
      container->AppendTabSequence(sequence);
    } else if ((control->Widget().focusPolicy() & Qt::TabFocus) != 0) {
      sequence.push_back(&control->Widget());
    }
  }
}

bool TControl::ContextPopup(QContextMenuEvent& event) {
  if (!OnContextPopup)
    return false;
  event.accept();
  QPoint screen = event.globalPos();
  const bool fromKeyboard = event.reason() == QContextMenuEvent::Keyboard;
  // The toolkit places a keyboard request at a point of its choosing; beside the control is
  // where the user's eyes are.
  if (fromKeyboard)
    screen = widget_.mapToGlobal(QPoint(widget_.width(), 0));
  const TContextPopupPlace place{screen.x(), screen.y(), fromKeyboard};
  // DispatchEvent passes on only a sender, so the place travels in the lambda. An exception from
  // the handler is caught there, and the request still counts as handled.
  DispatchEvent([this, place](TObject* Sender) { OnContextPopup(Sender, place); }, this);
  return true;
}
