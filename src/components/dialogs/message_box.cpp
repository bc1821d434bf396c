#include "components/dialogs/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <utility>

#include "components/dialogs/dialog_owner.h"
#include "components/foundation/window_frame.h"

namespace {

TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtConfirmation:
      return QMessageBox::Question;
    case mtInformation:
      break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButton StandardButtonOf(TMsgDlgBtn button) {
  switch (button) {
    case mbYes:
      return QMessageBox::Yes;
    case mbNo:
      return QMessageBox::No;
    case mbOK:
      break;
  }
  return QMessageBox::Ok;
}

TModalResult ResultOf(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    case QMessageBox::Ok:
      return mrOK;
    default:
      return mrNone;
  }
}

// The stored texts break lines with CR LF; the toolkit's plain-text label wants LF alone.
QString DisplayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// Copy puts the whole box on the clipboard as plain text, to paste into a report of the
// failure: the caption, the text and the buttons between rules. The toolkit does this by itself
// on one platform only; users meet the same on every one.
void CopyBoxText(const QMessageBox& box) {
  const QString rule = QStringLiteral("---------------------------\n");
  QString copied =
      rule + box.windowTitle() + QLatin1Char('\n') + rule + box.text() + QLatin1Char('\n') + rule;
  QStringList buttons;
  for (const QAbstractButton* button : box.buttons())
    buttons << button->text().remove(QLatin1Char('&'));
  copied += buttons.join(QStringLiteral("   ")) + QLatin1Char('\n') + rule;
  QGuiApplication::clipboard()->setText(copied);
}

// The box opens in the middle of the screen, frame and all, as a box of the desktop's would, also
// now that it belongs to the main window (the toolkit would centre it on that window). Its size
// is first known as it shows, before it is mapped, and it may still change as its layout
// settles; its frame is known only after the window manager has framed it. Until then the frame
// of the window it belongs to stands in, which the same manager has framed alike, and the box is
// centred again when its size or its frame turn out other than the centring counted with.
class TCentredMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QWidget* owner = DialogOwner();
    // Not the box's own frame: asked before the manager has framed the box, the toolkit would
    // take "none" for good. The window's frame has the same title bar and sides, but a box of one
    // size gets no grip for resizing along its lower edge (openbox, fluxbox): there its frame is
    // as thin as at the sides.
    centredWith_ = owner != nullptr && owner->isVisible() ? KnownFrame(*owner) : QMargins();
    centredWith_.setBottom(centredWith_.left());
    frameKnown_ = false;
    recentres_ = kFramePlacementRetries;
    shown_.start();
    Centre();
  }

  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    // The manager has told the toolkit the frame by the time the box is moved, resized, drawn or
    // activated after it is mapped.
    const QEvent::Type type = event->type();
    if (!frameKnown_ && isVisible() &&
        (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint ||
         type == QEvent::WindowActivate)) {
      const QMargins frame = KnownFrame(*this);
      frameKnown_ = !frame.isNull();
      if (frameKnown_ && (frame != centredWith_ || size() != centredSize_)) {
        centredWith_ = frame;
        Centre();
        return handled;
      }
      if (size() != centredSize_) {
        Centre();
        return handled;
      }
    }
    if (frameKnown_ && type == QEvent::Move && recentres_ > 0 &&
        frameGeometry().topLeft() != centredAt_ && shown_.elapsed() < kFramePlacementRetryMs) {
      // Some managers put the frame, not the inside, where a box asks to be as they map it,
      // whatever its hints say (i3): the box then stands lower and further right by its frame's
      // top and left. It is centred again, a few times at most and only right after it showed,
      // so as never to take a box back from the user who moves it.
      --recentres_;
      Centre();
    }
    return handled;
  }

 private:
  void Centre() {
    const QScreen* screen = this->screen();
    if (screen == nullptr)
      return;
    centredSize_ = size();
    QRect placed(QPoint(), size().grownBy(centredWith_));
    placed.moveCenter(screen->availableGeometry().center());
    centredAt_ = placed.topLeft();
    // The inside is put where it goes in the frame: a move would place the frame only where the
    // toolkit already knows it, and the inside elsewhere.
    setGeometry(QRect(placed.topLeft() + QPoint(centredWith_.left(), centredWith_.top()), size()));
  }

  QMargins centredWith_;  // the frame that the box was last centred with
  QSize centredSize_;     // and its size then
  QPoint centredAt_;      // where that centring put the frame's top-left corner
  bool frameKnown_ = false;
  int recentres_ = 0;    // centrings left for a box that the manager put elsewhere
  QElapsedTimer shown_;  // since the box last showed
};

}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) {
  Hook() = std::move(hook);
}

TModalResult MessageBox(const TMessageBoxRequest& request) {
  if (Hook()) {
    return Hook()(request);
  }
  if (QApplication::instance() == nullptr) {
    return mrNone;
  }
  if (request.Beep)
    Beep(*request.Beep);
  TCentredMessageBox box(IconOf(request.Type), QString::fromStdString(request.Caption),
                         DisplayText(request.Text), QMessageBox::NoButton, nullptr);
  MakeTransientFor(box, DialogOwner());
  box.setTextFormat(Qt::PlainText);
  bool hasNo = false;
  for (TMsgDlgBtn button : request.Buttons) {
    box.addButton(StandardButtonOf(button));
    hasNo = hasNo || button == mbNo;
  }
  box.setDefaultButton(StandardButtonOf(request.DefaultButton));
  box.setEscapeButton(hasNo ? StandardButtonOf(mbNo) : StandardButtonOf(mbOK));
  const QShortcut copy(QKeySequence::Copy, &box, [&box] { CopyBoxText(box); });
  return ResultOf(box.exec());
}
