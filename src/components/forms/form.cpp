#include "components/forms/form.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "components/controls/label_fonts.h"
#include "components/dialogs/gnome_shell.h"
#include "components/forms/form_reader.h"
#include "components/forms/window_icon.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/platform.h"
#include "components/foundation/property_table.h"
#include "runtime/exceptions.h"

namespace {

// The largest size of an X window: a size step this long cannot be dragged on any screen.
constexpr int kUndraggableStep = 32767;

// How long the size and the state of the window may take to settle after one of them changed.
constexpr int kSizeSettleMs = 200;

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
  // A window manager changes the size and the maximized state in two steps, in either order
  // (openbox sizes first): the size is judged once both have come.
  sizeCheck_.setSingleShot(true);
  sizeCheck_.setInterval(kSizeSettleMs);
  QObject::connect(&sizeCheck_, &QTimer::timeout, this, [this] { KeepOneSize(); });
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
  const bool wayland = IsWayland();
  if (borderStyle_ == bsDialog && wayland) {
    // A Wayland compositor knows no size steps: the window declines the sizes it is offered
    // instead, but for the whole screen when maximized (one_size_window.h).
    oneSize_.Apply(*this, QSize(Width(), Height()));
  } else if (borderStyle_ == bsDialog && !IsX11()) {
    // Only X11 window managers keep to size steps, and only Wayland compositors are told which
    // sizes the window declines. Elsewhere the window keeps to its size, at the cost of
    // maximizing.
    setFixedSize(Width(), Height());
    setBaseSize(0, 0);
    setSizeIncrement(0, 0);
  } else if (borderStyle_ == bsDialog) {
    // The border cannot be dragged to another size, yet the window can be maximized. Window
    // managers maximize only windows that they may resize (openbox takes both away from a window
    // whose smallest and largest sizes are equal), so the window may grow from its own size
    // without bound, but in steps that no drag on any screen reaches (ApplySizeSteps). The
    // controls keep their places at the top left of a maximized window.
    setMinimumSize(Width(), Height());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    ApplySizeSteps();
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setBaseSize(0, 0);
    setSizeIncrement(0, 0);
  }
  if (borderStyle_ != bsDialog || !wayland)
    oneSize_.Stop();
  resize(Width(), Height());
  framePlacement_.Place(*this, Left(), Bottom());
}

bool TForm::HasOneSize() const {
  return borderStyle_ == bsDialog && IsX11();
}

bool TForm::Enlarged() const {
  return (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

void TForm::ApplySizeSteps() {
  if (!HasOneSize())
    return;
  // Steps keep a border drag at the window's size. A maximized window has none: some window
  // managers leave the steps aside when maximizing (openbox, mutter), others keep to them (KWin)
  // and would leave the window at its size in the screen's middle.
  const bool stepless = Enlarged() || refilling_;
  setBaseSize(stepless ? QSize() : QSize(Width(), Height()));
  setSizeIncrement(stepless ? QSize() : QSize(kUndraggableStep, kUndraggableStep));
  // The toolkit hands the smallest and largest size to the system window it makes, but not the
  // size steps and their base.
  if (QWindow* window = windowHandle()) {
    window->setBaseSize(baseSize());
    window->setSizeIncrement(sizeIncrement());
  }
}

void TForm::KeepOneSize() {
  if (!HasOneSize() || !isVisible())
    return;
  const bool refilled = std::exchange(refilling_, false);
  if (!Enlarged()) {
    if (refilled)
      ApplySizeSteps();
    // Another program asked the window manager for another size, and some grant it (xfwm4,
    // fluxbox); or the window was restored to a size of the manager's own.
    if (size() != QSize(Width(), Height()))
      resize(Width(), Height());
    return;
  }
  const QScreen* display = screen();
  if (refilled || display == nullptr || !isMaximized())
    return;
  // A window manager that kept to the steps while maximizing has left the window at its size.
  // Asked for a size, it would take the window out of the maximized state (KWin does); so, now
  // that the steps are gone, the window is restored and maximized again, once.
  const QSize whole = display->availableGeometry().size() - (frameGeometry().size() - size());
  if (size().width() < whole.width() && size().height() < whole.height()) {
    refilling_ = true;
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setWindowState(windowState() | Qt::WindowMaximized);
  }
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::WinIdChange:
      ApplySizeSteps();
      break;
    case QEvent::WindowStateChange:
      ApplySizeSteps();
      sizeCheck_.start();
      break;
    case QEvent::Resize:
      sizeCheck_.start();
      break;
    default:
      break;
  }
  framePlacement_.EventHandled(*this, event->type(), Left(), Bottom());
  oneSize_.EventHandled(*this, event->type());
  return handled;
}
