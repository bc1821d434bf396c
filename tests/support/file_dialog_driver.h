#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Answers the file dialog that the code under test is about to run, as the user would: once the
// dialog is on the screen, `answer` looks at it and closes it. Make one before the action that
// opens the dialog; Answered() tells afterwards whether a dialog came.
//
// Tests set Qt::AA_DontUseNativeDialogs, so that the dialog is the toolkit's own and its parts
// can be reached.
class TFileDialogDriver {
 public:
  using TAnswer = std::function<void(QFileDialog&)>;

  explicit TFileDialogDriver(TAnswer answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The timer holds the state, not the driver: it may outlive a test that failed early.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, state = state_] {
      QFileDialog* dialog = VisibleDialog();
      if (dialog == nullptr) {
        if (++state->polls > 500)  // no dialog within 5 s: give up
          timer->deleteLater();
        return;
      }
      timer->stop();
      timer->deleteLater();
      state->answered = true;
      state->answer(*dialog);
      if (dialog->isVisible()) {  // the answer forgot to close it: do not hang the test
        state->leftOpen = true;
        dialog->reject();
      }
    });
    timer->start();
  }

  bool Answered() const { return state_->answered; }
  bool LeftOpen() const { return state_->leftOpen; }

  static QFileDialog* VisibleDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
        return dialog;
    }
    return nullptr;
  }

 private:
  struct State {
    TAnswer answer;
    int polls = 0;
    bool answered = false;
    bool leftOpen = false;
  };
  std::shared_ptr<State> state_;
};

// What the user sees in the dialog's file name field.
inline QString FileNameField(const QFileDialog& dialog) {
  const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  return edit != nullptr ? edit->text() : QStringLiteral("(no file name field)");
}

// The dialog's button of that role (AcceptRole: Open; RejectRole: Cancel).
inline QPushButton* DialogButton(const QFileDialog& dialog, QDialogButtonBox::ButtonRole role) {
  const auto* box = dialog.findChild<QDialogButtonBox*>();
  if (box == nullptr)
    return nullptr;
  for (QAbstractButton* button : box->buttons()) {
    if (box->buttonRole(button) == role)
      return qobject_cast<QPushButton*>(button);
  }
  return nullptr;
}

// Types a name into the file name field and clicks Open; the dialog stays open if the button
// does not take the name.
inline void TypeNameAndConfirm(QFileDialog& dialog, const QString& name) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit == nullptr)
    return;
  // With the focus in the field, as when the user types, the dialog lets go of a file that it
  // selected in its list; otherwise that one would be chosen as well.
  dialog.activateWindow();
  if (QTest::qWaitForWindowActive(&dialog))
    edit->setFocus();
  edit->setText(name);
  if (QPushButton* open = DialogButton(dialog, QDialogButtonBox::AcceptRole))
    open->click();
}

inline void ClickCancel(QFileDialog& dialog) {
  if (QPushButton* cancel = DialogButton(dialog, QDialogButtonBox::RejectRole))
    cancel->click();
}
