// Dialogs tied to the window they block: the window system learns of the tie only while the
// window shows, nothing keeps a window that has gone, and a click that gives the blocked window
// the focus hands it back to its dialog.

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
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
};

QTEST_MAIN(DialogOwnerTest)
#include "dialog_owner_test.moc"
