#include "components/dialogs/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <utility>

#include "components/dialogs/dialog_owner.h"
#include "components/foundation/settling_placement.h"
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
// failure: the caption, the text and the buttons between rules. QMessageBox::keyPressEvent does
// this by itself on Windows only (Qt 5 and 6); users meet the same on every platform.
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
// now that it belongs to the main window (QDialog would centre it on that window). Its size is
// first known as it shows (QMessageBox::showEvent lays it out), and it may still change as its
// layout settles; its frame is known only after the window manager has framed it. Until then the
// frame of the window it belongs to stands in, which the same manager has framed alike, and the
// placement settles as the box's own frame and size come (settling_placement.h).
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
    QMargins standIn = owner != nullptr && owner->isVisible() ? KnownFrame(*owner) : QMargins();
    standIn.setBottom(standIn.left());
    placement_.Place(
        *this,
        [this](const QMargins& frame, const QSize& size) {
          return CentredFrame(screen(), frame, size);
        },
        standIn);
  }

  bool event(QEvent* event) override {
    const bool handled = QMessageBox::event(event);
    placement_.EventHandled(*this, event->type());
    return handled;
  }

 private:
  TSettlingPlacement placement_;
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
