#include "components/forms/form.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <utility>

#include "components/controls/label_fonts.h"
#include "components/dialogs/gnome_shell.h"
#include "components/forms/form_reader.h"
#include "components/forms/window_icon.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"
#include "runtime/exceptions.h"

namespace {

constexpr TIdentifierValue<TFormBorderStyle> kBorderStyleNames[] = {
    {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog},
};

constexpr TProperty<TForm> kFormProperties[] = {
    CaptionProperty<TForm>(),
    Property<&TControl::SetWidth, TForm>("ClientWidth"),
    Property<&TControl::SetHeight, TForm>("ClientHeight"),
    {"BorderStyle",
     [](TForm& form, const TPropertyValue& value) {
       form.SetBorderStyle(value.AsEnum(kBorderStyleNames));
     }},
    {"Icon",
     [](TForm& form, const TPropertyValue& value) {
       form.setWindowIcon(LoadWindowIcon(QString::fromStdString(value.AsString())));
     }},
    {"OnCreate", [](TForm& form, const TPropertyValue& value) { form.OnCreate = value.AsEvent(); }},
};

}  // namespace

TForm::TForm(TComponent* AOwner) : TWidgetControl(AOwner, nullptr, 0, 0) {
  AddContextMenuKey(*this);
}

void TForm::SetOnDropFile(TDropFileEvent event) {
  if (!event) {
    fileDrop_.SetOnDropped(*this, nullptr);
    return;
  }
  fileDrop_.SetOnDropped(*this, [this, event = std::move(event)](const QString& path) {
    DispatchEvent([event, path](TObject* Sender) { event(Sender, path); }, this);
  });
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
  fileDrop_.DragOver(*event);
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
  fileDrop_.DragOver(*event);
}

void TForm::dropEvent(QDropEvent* event) {
  fileDrop_.Drop(*this, *event);
}

TForm::~TForm() {
  // The components refer to this form through their owner; they go while it is whole.
  DestroyComponents();
}

void TForm::InitForm() {
  const std::string_view description = Description();
  if (!description.empty()) {
    ReadFormDescription(*this, *this, description);
    CheckFieldsBound();
  }
  if (OnCreate)
    OnCreate(this);
}

bool TForm::HandleNeeded() {
  // winId() makes the system window of a top-level widget that has none yet.
  return winId() != 0 && windowHandle() != nullptr && windowHandle()->handle() != nullptr;
}

void TForm::closeEvent(QCloseEvent* event) {
  // Nothing can refuse the close or change how the window goes. When the main form closes,
  // the application's message loop ends and the application destroys the form with the rest;
  // nothing is asked and nothing is saved.
  event->accept();
}

void TForm::AddShortcut(TStandardKey key, TNotifyEvent event) {
  AddStandardShortcut(*this, key, [this, event = std::move(event)] { DispatchEvent(event, this); });
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  borderStyle_ = value;
  ApplyBounds();
}

TNotifyEvent TForm::MethodEvent(std::string_view name) {
  const auto methods = PublishedMethods();
  const auto found = std::find_if(methods.begin(), methods.end(),
                                  [name](const TPublishedMethod& m) { return m.Name == name; });
  if (found == methods.end()) {
    throw Exception("Method " + std::string(name) + " not found in " + std::string(ClassName()));
  }
  return [this, invoke = found->Invoke](TObject* Sender) { invoke(*this, Sender); };
}

void TForm::BindField(std::string_view name, TComponent* component) {
  const auto fields = PublishedFields();
  const auto found = std::find_if(fields.begin(), fields.end(),
                                  [name](const TPublishedField& f) { return f.Name == name; });
  if (found != fields.end() && !found->Assign(*this, component)) {
    throw Exception("Field " + std::string(name) + " of " + std::string(ClassName()) +
                    " is not of class " + std::string(component->ClassName()));
  }
}

void TForm::CheckFieldsBound() const {
  for (const TPublishedField& field : PublishedFields()) {
    if (!field.Assigned(*this)) {
      throw Exception("Component " + std::string(field.Name) + " of " + std::string(ClassName()) +
                      " is missing from its description");
    }
  }
}

void TForm::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (SetListedProperty(kFormProperties, *this, name, value))
    return;
  if (name == "Width" || name == "Height") {
    // The frame's size is the window manager's; a form stores its client size.
    TComponent::SetProperty(name, value);
  } else {
    TWinControl::SetProperty(name, value);
  }
}

void TForm::Loaded() {
  TWinControl::Loaded();
  ApplyTabOrder();
  captionFontsPending_ = true;
}

void TForm::setVisible(bool visible) {
  QWidget::setVisible(visible);
  // The compositor's answer to the showing is still to come, and with it the window's first
  // exposure, by which GNOME learns of the title bar's double-clicks (gnome_shell.h).
  if (visible && isWindow() && windowHandle() != nullptr)
    AnswerTitleBarDoubleClicks(*windowHandle());
  // Showing has asked the system to map the window; nothing is drawn before the event loop
  // runs again, so the fitted fonts are in place for the first frame.
  if (visible && std::exchange(captionFontsPending_, false))
    FitLabelFonts(*this);
}

void TForm::ApplyTabOrder() {
  std::vector<QWidget*> sequence;
  AppendTabSequence(sequence);
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    QWidget::setTabOrder(sequence[i - 1], sequence[i]);
  }
}

void TForm::ApplyBounds() {
  if (Loading())
    return;
  if (borderStyle_ == bsDialog)
    oneSize_.Keep(*this, QSize(Width(), Height()));
  else
    oneSize_.Release(*this);
  resize(Width(), Height());
  // The frame's lower-left corner, counted from the screen's lower-left corner with y growing
  // upwards, as stored descriptions give it.
  placement_.Place(
      *this, [this, left = Left(), bottom = Bottom()](const QMargins& frame, const QSize& size) {
        const QScreen* display = screen();
        if (display == nullptr)
          return std::optional<QPoint>();
        const QRect area = display->geometry();
        const int frameHeight = size.height() + frame.top() + frame.bottom();
        return std::optional(
            QPoint(area.left() + left, area.top() + area.height() - bottom - frameHeight));
      });
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  oneSize_.EventHandled(*this, event->type());
  placement_.EventHandled(*this, event->type());
  return handled;
}
