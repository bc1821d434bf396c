// Dialogs tied to the window they block: the window system learns of the tie only while the
// window shows, nothing keeps a window that has gone, and a click that gives the blocked window
// the focus hands it back to its dialog, and the keys that reach the blocked window are the
// dialog's.

#include <qpa/qwindowsysteminterface.h>

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "components/dialogs/dialog_owner.h"

class DialogOwnerTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void tieFollowsWhetherTheOwnerShows_data() {
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("tied");
    QTest::newRow("shown window") << "shown" << true;
    QTest::newRow("window not shown yet") << "hidden" << false;
    QTest::newRow("no window") << "none" << false;
    // A control inside the window stands for the window.
    QTest::newRow("control of a shown window") << "control" << true;
  }

  void tieFollowsWhetherTheOwnerShows() {
    QFETCH(QString, owner);
    QFETCH(bool, tied);
    QWidget window;
    auto* control = new QWidget(&window);
    if (owner != "hidden") {
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QDialog dialog;
    const QWidget* given = owner == "none" ? nullptr : owner == "control" ? control : &window;
    MakeTransientFor(dialog, given);
    QVERIFY(dialog.windowHandle() != nullptr);
    QCOMPARE(dialog.windowHandle()->transientParent(),
             tied ? window.windowHandle() : static_cast<QWindow*>(nullptr));
    // Only the window system's tie: the dialog is no child of the window.
    QCOMPARE(dialog.parentWidget(), nullptr);
  }

  void ownerThatHasGoneIsForgotten() {
    auto window = std::make_unique<QWidget>();
    SetDialogOwner(window.get());
    QCOMPARE(DialogOwner(), window.get());
    window.reset();
    QCOMPARE(DialogOwner(), nullptr);
  }

  void focusOnTheBlockedWindowGoesBackToTheDialog() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog;
    dialog.setModal(true);
    MakeTransientFor(dialog, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // What the window system does when the user clicks the blocked window: it becomes the focus
    // window.
    window.windowHandle()->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), window.windowHandle());
    QTRY_VERIFY(dialog.isActiveWindow());
  }

  void keysOfTheBlockedWindowAnswerTheDialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return: the default button") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
  }

  // A compositor that only marks the dialog (sway's default) leaves the keyboard on the window
  // the user clicked: the keys that the window system sends there are the dialog's.
  void keysOfTheBlockedWindowAnswerTheDialog() {
    QFETCH(int, key);
    QFETCH(int, result);
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog dialog;
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.setModal(true);
    MakeTransientFor(dialog, &window);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // As the window system hands them over, to the window that has the keyboard.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
      QWindowSystemInterface::handleKeyEvent(window.windowHandle(), type, key, Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
  }
};

QTEST_MAIN(DialogOwnerTest)
#include "dialog_owner_test.moc"
