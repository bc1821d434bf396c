#include "components/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "components/controls/label.h"
#include "components/forms/form_reader.h"
#include "components/foundation/event_dispatch.h"
#include "components/foundation/property_table.h"
#include "components/foundation/system_fonts.h"
#include "components/pictures/png_picture.h"
#include "components/pictures/prepared_picture.h"
#include "runtime/exceptions.h"

namespace {

// A picture of the icon: PNG files are decoded directly, which spares the start-up the search
// through every image plugin; anything else, or a PNG that this fails on, goes to the toolkit's
// readers, which report nothing either if they cannot read it.
void AddIconPicture(QIcon& icon, const QString& fileName) {
  QImage picture = ReadPreparedPicture(fileName);
  if (picture.isNull())
    picture = ReadPngPicture(fileName);
  if (picture.isNull())
    icon.addFile(fileName);
  else
    icon.addPixmap(QPixmap::fromImage(picture));
}

// The icon from its file, and from a picture of twice its size beside it ("name@2x.png")
// where there is one, so that it stays sharp on high-resolution screens.
QIcon IconWithLargeVersion(const QString& fileName) {
  QIcon icon;
  AddIconPicture(icon, fileName);
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString large = dot < 0 ? fileName + QStringLiteral("@2x")
                                : fileName.left(dot) + QStringLiteral("@2x") + fileName.mid(dot);
  if (QFile::exists(large))
    AddIconPicture(icon, large);
  return icon;
}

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
       form.setWindowIcon(IconWithLargeVersion(QString::fromStdString(value.AsString())));
     }},
    {"OnCreate", [](TForm& form, const TPropertyValue& value) { form.OnCreate = value.AsEvent(); }},
};

}  // namespace

TForm::TForm(TComponent* AOwner) : TWidgetControl(AOwner, nullptr, 0, 0) {
  const auto* contextKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
  QObject::connect(contextKey, &QShortcut::activated, this, [this] { PopupFocusedContextMenu(); });
}

void TForm::PopupFocusedContextMenu() {
  QWidget* focused = QApplication::focusWidget();
  if (focused == nullptr || (focused != this && !isAncestorOf(focused)))
    return;
  const QPoint centre = focused->rect().center();
  QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, focused->mapToGlobal(centre));
  QApplication::sendEvent(focused, &request);
}

namespace {

// The one local file, not a folder, that a drag carries; empty for anything else.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
    return {};
  const QUrl url = data->urls().constFirst();
  if (!url.isLocalFile())
    return {};
  const QString path = url.toLocalFile();
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace

void TForm::SetOnDropFile(TDropFileEvent event) {
  onDropFile_ = std::move(event);
  setAcceptDrops(static_cast<bool>(onDropFile_));
}

namespace {

// The form only reads a dropped file, so it takes the drop as a copy, whatever the source
// proposes: a drop taken as a move tells a file manager to delete the file afterwards. A source
// that does not offer a copy is refused.
bool TakeAsCopy(QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction)) {
    event.ignore();
    return false;
  }
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

}  // namespace

void TForm::dragEnterEvent(QDragEnterEvent* event) {
  if (onDropFile_ && !DroppedFile(event->mimeData()).isEmpty())
    TakeAsCopy(*event);
  else
    event->ignore();
}

void TForm::dragMoveEvent(QDragMoveEvent* event) {
  if (onDropFile_ && !DroppedFile(event->mimeData()).isEmpty())
    TakeAsCopy(*event);
  else
    event->ignore();
}

void TForm::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (!onDropFile_ || path.isEmpty() || !TakeAsCopy(*event)) {
    event->ignore();
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, path] {
        if (onDropFile_)
          DispatchEvent([this, path](TObject* Sender) { onDropFile_(Sender, path); }, this);
      },
      Qt::QueuedConnection);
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
  static constexpr QKeySequence::StandardKey kMeanings[] = {QKeySequence::Save, QKeySequence::Open,
                                                            QKeySequence::Undo, QKeySequence::Redo};
  QList<QKeySequence> keys = key == skUndo || key == skRedo
                                 ? QKeySequence::keyBindings(kMeanings[key])
                                 : QList<QKeySequence>{QKeySequence(kMeanings[key])};
  // Ctrl+Y redoes in most programs, whatever the desktop's own binding is.
  if (key == skRedo && !keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
    keys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
  auto* shortcut = new QShortcut(this);
  shortcut->setKeys(keys);
  QObject::connect(shortcut, &QShortcut::activated, this,
                   [this, event = std::move(event)] { DispatchEvent(event, this); });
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
  // Showing has asked the system to map the window; nothing is drawn before the event loop
  // runs again, so the fitted fonts are in place for the first frame.
  if (visible && std::exchange(captionFontsPending_, false))
    FitCaptionFonts();
}

void TForm::FitCaptionFonts() {
  // Labels that the description gives the same font share the one chosen for them all, so that
  // they keep one look: the face and size in which the longest of their captions still fits.
  std::vector<std::pair<QFont, std::vector<TLabel*>>> groups;
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(Components(i));
    if (label == nullptr || label->Caption().isEmpty() || !label->testAttribute(Qt::WA_SetFont))
      continue;
    const auto same = [&](const auto& group) { return group.first == label->font(); };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end())
      group = groups.insert(groups.end(), {label->font(), {}});
    group->second.push_back(label);
  }
  for (const auto& [requested, labels] : groups) {
    std::vector<TCaptionBox> captions;
    for (const TLabel* label : labels)
      captions.push_back({label->Caption(), QSize(label->Width(), label->Height())});
    const QFont chosen = FittingCaptionFont(requested, captions);
    for (TLabel* label : labels)
      label->setFont(chosen);
  }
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
  if (borderStyle_ == bsDialog) {
    setFixedSize(Width(), Height());
  } else {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(Width(), Height());
  }
  PlaceFrame();
}

void TForm::PlaceFrame() {
  const QScreen* display = screen();
  if (display == nullptr)
    return;
  const QRect area = display->geometry();
  // Before the window manager has framed the window, frameGeometry() is the client area; the
  // placement is redone once the frame is known (event()).
  const int frameHeight = frameGeometry().height();
  move(area.left() + Left(), area.top() + area.height() - Bottom() - frameHeight);
}

bool TForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  switch (event->type()) {
    case QEvent::Show:
      framePlacementPending_ = true;
      [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
      // Some platforms know the frame as soon as the window exists, others only once the
      // window manager has put its frame around it, which comes back as a move.
      if (framePlacementPending_ && frameGeometry() != geometry()) {
        framePlacementPending_ = false;
        PlaceFrame();
      }
      break;
    case QEvent::WindowActivate:
      framePlacementPending_ = false;
      break;
    default:
      break;
  }
  return handled;
}
