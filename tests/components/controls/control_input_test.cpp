// Sliders and check boxes under the user's hand: which positions each mouse, key and wheel action
// reaches, and that every one of them raises the control's event once, with the new value
// readable.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "components/controls/button.h"
#include "components/controls/check_box.h"
#include "components/controls/track_bar.h"
#include "components/forms/class_registry.h"
#include "components/test_form.h"
#include "components/toolkit/toolkit.h"
#include "support/track_bar_input.h"

namespace {

// A window with one slider as the equalizer has them (vertical, -12..+12, 21 x 120) and one
// mute box, recording every event with the value that its handler could read.
struct TFixture {
  // The start position is set before OnChange is attached, so it is not recorded as a change. The
  // window is built but not shown; tests that depend on the focus call ShowActive() themselves.
  explicit TFixture(int start = 0) {
    form.InitForm();
    form.SetWidth(200);
    form.SetHeight(200);
    slider = new TTrackBar(&form, &form);
    slider->SetOrientation(trVertical);
    slider->SetMin(-12);
    slider->SetMax(12);
    slider->SetBounds(8, 24, 21, 120);
    slider->SetPosition(start);
    // The handler reads the position back while the event is being raised, so a recorded value
    // proves that the control had already stored it. A failed QCOMPARE here leaves only the
    // handler; the test is marked as failed but runs on.
    slider->OnChange = [this](TObject* Sender) {
      QCOMPARE(Sender, slider);
      changes.push_back(slider->Position());
    };
    box = new TCheckBox(&form, &form);
    box->SetBounds(40, 144, 17, 20);
    box->OnClick = [this](TObject* Sender) {
      QCOMPARE(Sender, box);
      clicks.push_back(box->Checked());
    };
  }

  // A widget holds the application's focus only while its window is active, so tests that check or
  // move the focus call this first. If the wait fails, QVERIFY returns from this helper and not
  // from the test that called it.
  void ShowActive() {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }

  TTestForm form{nullptr};
  TTrackBar* slider;
  TCheckBox* box;
  std::vector<int> changes;  // the slider's position at each OnChange
  std::vector<bool> clicks;  // the box's state at each OnClick
};

using Positions = std::vector<int>;

// The positions from `from` to `to` inclusive, one step at a time.
Positions Steps(int from, int to) {
  // The end is tested after the push, so both ends are in the list: Steps(4, -12) gives 4, 3, ...
  // -12, which is 17 values, and equal ends give a single value.
  Positions steps;
  for (int p = from;; p += to > from ? 1 : -1) {
    steps.push_back(p);
    if (p == to)
      break;
  }
  return steps;
}

}  // namespace

// Qt Test runs a slot once for every row that the slot of the same name ending in _data supplies.
// Tests build their own TFixture, so no position, focus or recorded event carries over from one
// row to the next. An empty expected list means that the action must raise no event at all.
class ControlInputTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { RegisterClasses<TGroupBox, TButton>(); }

  // A line is 1 and a page is 5, as 3 to 8 and 3 to -2 show. A page that would overshoot is cut to
  // the end and still reported once: 10 + 5 is 15, so the event carries 12. At the end itself
  // nothing changes, so no event is expected.
  void keysMoveByALineOrAPageAndNothingElse_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Positions>("changes");

    QTest::newRow("Up") << 0 << int(Qt::Key_Up) << Positions{1};
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << Positions{-1};
    QTest::newRow("Page Up") << 3 << int(Qt::Key_PageUp) << Positions{8};
    QTest::newRow("Page Down") << 3 << int(Qt::Key_PageDown) << Positions{-2};
    QTest::newRow("Page Up near the top stops at +12")
        << 10 << int(Qt::Key_PageUp) << Positions{12};
    QTest::newRow("Page Down near the bottom stops at -12")
        << -9 << int(Qt::Key_PageDown) << Positions{-12};
    QTest::newRow("Up at +12") << 12 << int(Qt::Key_Up) << Positions{};
    QTest::newRow("Page Up at +12") << 12 << int(Qt::Key_PageUp) << Positions{};
    QTest::newRow("Down at -12") << -12 << int(Qt::Key_Down) << Positions{};
    QTest::newRow("Page Down at -12") << -12 << int(Qt::Key_PageDown) << Positions{};
    QTest::newRow("Home") << 4 << int(Qt::Key_Home) << Positions{};
    QTest::newRow("End") << 4 << int(Qt::Key_End) << Positions{};
    QTest::newRow("Left") << 4 << int(Qt::Key_Left) << Positions{};
    QTest::newRow("Right") << 4 << int(Qt::Key_Right) << Positions{};
  }

  void keysMoveByALineOrAPageAndNothingElse() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(Positions, changes);
    TFixture f(start);
    f.changes.clear();

    QTest::keyClick(f.slider, Qt::Key(key));
    QCOMPARE(f.changes, changes);
    // With no event expected, the slider must still be where it began; otherwise it must rest on
    // the last value reported.
    QCOMPARE(f.slider->Position(), changes.empty() ? start : changes.back());
  }

  // The pointer targets lie outside the slider, which spans 0 to 120: -40 is above it and 160
  // below. The expected lists leave out the starting value, because pressing the thumb without
  // moving it reports nothing.
  void thumbFollowsThePointerAndClampsAtTheEnds_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("towards");  // where the pointer goes, relative to the slider
    QTest::addColumn<Positions>("changes");

    QTest::newRow("up, past the top") << 0 << -40 << Steps(1, 12);
    QTest::newRow("down, past the bottom") << 5 << 160 << Steps(4, -12);
  }

  void thumbFollowsThePointerAndClampsAtTheEnds() {
    QFETCH(int, start);
    QFETCH(int, towards);
    QFETCH(Positions, changes);
    TFixture f(start);
    f.changes.clear();
    // The grip is the pressed point measured from the thumb's top left corner. Added to the
    // thumb's present top, it tells where the pointer should be if the thumb has kept up with it.
    const QPoint grip = ThumbCentre(*f.slider) - f.slider->ThumbRect().topLeft();

    const QPoint last = PressThumbAndMoveTo(*f.slider, towards, [&](QPoint pointer) {
      // Within the track, the thumb stays under the pointer: at most half a position's
      // distance away from where the grip would be, which is under 3 pixels here.
      if (f.slider->Position() == f.slider->Min() || f.slider->Position() == f.slider->Max())
        return;
      // The 24 steps from -12 to 12 share at most the slider's 120 pixels, so a step is 5 pixels
      // or less and half a step 2.5. The limit of 3 covers that in whole pixels. At either end the
      // check is skipped, since the pointer travels on while the thumb stays.
      const int gripAt = f.slider->ThumbRect().top() + grip.y();
      QVERIFY2(
          std::abs(gripAt - pointer.y()) <= 3,
          qPrintable(
              QStringLiteral("pointer at %1, thumb's grip at %2").arg(pointer.y()).arg(gripAt)));
    });
    QCOMPARE(f.changes, changes);  // every position on the way, once

    // The button is still down until here, which is why the list is compared once before this line
    // and once after it.
    QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, last);
    changes.push_back(changes.back());  // letting go is reported once more, unchanged
    QCOMPARE(f.changes, changes);
  }

  void pressAndReleaseOnTheThumbReportsOnceUnchanged() {
    TFixture f(-3);
    f.changes.clear();
    QTest::mouseClick(f.slider, Qt::LeftButton, Qt::NoModifier, ThumbCentre(*f.slider));
    QCOMPARE(f.changes, Positions{-3});
  }

  // The size of the step does not depend on how far away the click lands: one pixel above the
  // thumb still moves 2 to 7. Only the end of the range shortens it, as from 9, where 14 becomes
  // 12.
  void clickOnTheTrackMovesAPageTowardIt_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("distance");  // from the thumb: above if positive
    QTest::addColumn<int>("clicks");    // 2 for a double click
    QTest::addColumn<Positions>("changes");

    QTest::newRow("above") << 0 << 10 << 1 << Positions{5};
    QTest::newRow("below") << 0 << -10 << 1 << Positions{-5};
    QTest::newRow("just above the thumb") << 2 << 1 << 1 << Positions{7};
    QTest::newRow("above, less than a page from the top") << 9 << 6 << 1 << Positions{12};
    QTest::newRow("double click: two clicks") << 0 << 40 << 2 << Positions{5, 10};
  }

  void clickOnTheTrackMovesAPageTowardIt() {
    QFETCH(int, start);
    QFETCH(int, distance);
    QFETCH(int, clicks);
    QFETCH(Positions, changes);
    TFixture f(start);
    f.changes.clear();
    // The point is worked out once and used for both clicks of a double click, although the first
    // click moves the thumb. Five positions are at most 25 pixels, so a point 40 pixels above the
    // thumb is still above it for the second click.
    const QPoint at = BesideThumb(*f.slider, distance);

    QTest::mouseClick(f.slider, Qt::LeftButton, Qt::NoModifier, at);
    if (clicks == 2) {
      // For a widget, mouseDClick sends just the double-click event that stands in for the second
      // press. The page step belongs to the release, so the release has to be sent separately.
      QTest::mouseDClick(f.slider, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, at);
    }
    QCOMPARE(f.changes, changes);
  }

  void holdingOnTheTrackStepsTowardThePointer() {
    TFixture f(0);
    f.changes.clear();
    QElapsedTimer clock;
    QPoint pointer = BesideThumb(*f.slider, 30);  // several positions above the thumb
    QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, pointer);
    clock.start();
    QCOMPARE(f.changes, Positions{});  // nothing at the press itself

    // Holding moves by single positions, not by pages. Thirty pixels are at least six positions of
    // 5 pixels, so two steps do not yet reach the pointer. The inner parentheses keep the macro
    // from splitting the list at its comma.
    QTRY_COMPARE_WITH_TIMEOUT(f.changes, (Positions{1, 2}), 2000);
    // Both steps must have waited a full interval, the first one included. The clock starts just
    // after the press, so 10 ms are allowed for the time lost before it.
    QVERIFY2(clock.elapsed() >= 2 * TTrackBar::HoldInterval - 10,
             qPrintable(QString::number(clock.elapsed())));

    // Level with the thumb the stepping pauses; below it, it turns round.
    pointer = ThumbCentre(*f.slider);
    QTest::mouseMove(f.slider, pointer);
    // The wait is longer than two intervals, so stepping that had not paused would have added to
    // the list by now.
    QTest::qWait(TTrackBar::HoldInterval * 2 + 100);
    QCOMPARE(f.changes, (Positions{1, 2}));
    // The point is measured from the thumb where it now stands, at 2. The button was never
    // released, so the same hold resumes in the other direction and the next value is 1.
    pointer = BesideThumb(*f.slider, -30);
    QTest::mouseMove(f.slider, pointer);
    QTRY_COMPARE_WITH_TIMEOUT(f.changes, (Positions{1, 2, 1}), 1000);

    // Releasing stops it, without the page step of a click.
    QTest::mouseRelease(f.slider, Qt::LeftButton, Qt::NoModifier, pointer);
    // One more interval shows that the repeat has ended. A page step at the release would have
    // shown up as -4.
    QTest::qWait(TTrackBar::HoldInterval + 100);
    QCOMPARE(f.changes, (Positions{1, 2, 1}));
  }

  void holdEndsWhenTheFocusLeaves() {
    // As when a message box comes up over the window: the release goes to it.
    TFixture f(0);
    f.ShowActive();
    f.changes.clear();
    QTest::mousePress(f.slider, Qt::LeftButton, Qt::NoModifier, BesideThumb(*f.slider, 30));
    QVERIFY(f.slider->hasFocus());
    // The focus moves before the first interval has passed, and no release is ever sent to the
    // slider. A hold that went on would have made two steps during the wait below.
    f.box->setFocus();
    QTest::qWait(TTrackBar::HoldInterval * 2 + 100);
    QCOMPARE(f.changes, Positions{});
  }

  void primaryButtonPressTakesTheFocusOthersDoNothing_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onThumb");
    QTest::addColumn<int>("move");  // pixels up before the release
    QTest::addColumn<bool>("focused");
    QTest::addColumn<Positions>("changes");

    QTest::newRow("left on the thumb") << int(Qt::LeftButton) << true << 0 << true << Positions{0};
    QTest::newRow("left on the track") << int(Qt::LeftButton) << false << 0 << true << Positions{5};
    QTest::newRow("right on the thumb, moved")
        << int(Qt::RightButton) << true << 30 << false << Positions{};
    QTest::newRow("right on the track")
        << int(Qt::RightButton) << false << 0 << false << Positions{};
    QTest::newRow("middle on the track, moved")
        << int(Qt::MiddleButton) << false << 30 << false << Positions{};
  }

  void primaryButtonPressTakesTheFocusOthersDoNothing() {
    QFETCH(int, button);
    QFETCH(bool, onThumb);
    QFETCH(int, move);
    QFETCH(bool, focused);
    QFETCH(Positions, changes);
    TFixture f(0);
    f.ShowActive();
    // The focus starts on the box, so the slider can have it after the press only by taking it.
    // The check comes before the release, which pins the change of focus to the press.
    f.box->setFocus();
    f.changes.clear();

    const QPoint at = onThumb ? ThumbCentre(*f.slider) : BesideThumb(*f.slider, 10);
    QTest::mousePress(f.slider, Qt::MouseButton(button), Qt::NoModifier, at);
    QCOMPARE(f.slider->hasFocus(), focused);
    const QPoint to = at - QPoint(0, move);
    if (move != 0)
      QTest::mouseMove(f.slider, to);
    QTest::mouseRelease(f.slider, Qt::MouseButton(button), Qt::NoModifier, to);
    QCOMPARE(f.changes, changes);
  }

  // A notch is an angle of 120. Three at once must raise three events, not one jump to 3. The
  // parts 60, 30 and 30 make one notch, and the last 60 stays short of a second. With the inverted
  // flag set, -120 moves the slider up, so natural scrolling does not reverse it.
  void wheelStepsALinePerNotch_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<Positions>("changes");

    QTest::newRow("one notch up") << 0 << QList<int>{120} << false << Positions{1};
    QTest::newRow("one notch down") << 0 << QList<int>{-120} << false << Positions{-1};
    QTest::newRow("three notches at once") << 0 << QList<int>{360} << false << Positions{1, 2, 3};
    QTest::newRow("parts of notches add up")
        << 0 << QList<int>{60, 30, 30, 60} << false << Positions{1};
    QTest::newRow("natural scrolling") << 0 << QList<int>{-120} << true << Positions{1};
    QTest::newRow("at the top") << 12 << QList<int>{120} << false << Positions{};
  }

  void wheelStepsALinePerNotch() {
    QFETCH(int, start);
    QFETCH(QList<int>, angles);
    QFETCH(bool, inverted);
    QFETCH(Positions, changes);
    TFixture f(start);
    f.changes.clear();
    for (int angle : angles)
      TurnWheel(*f.slider, angle, inverted);
    QCOMPARE(f.changes, changes);
  }

  void checkBoxClicksFlipThenReport_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::vector<bool>>("clicks");

    QTest::newRow("click") << "click" << std::vector<bool>{true};
    QTest::newRow("double click: two clicks") << "double" << std::vector<bool>{true, false};
    QTest::newRow("space key") << "space" << std::vector<bool>{true};
    QTest::newRow("right button") << "right" << std::vector<bool>{};
    QTest::newRow("assistive Toggle") << "Toggle" << std::vector<bool>{true};
    QTest::newRow("assistive Press") << "Press" << std::vector<bool>{true};
    QTest::newRow("two assistive Toggles: two clicks")
        << "Toggle Toggle" << std::vector<bool>{true, false};
    QTest::newRow("program: SetChecked") << "SetChecked" << std::vector<bool>{};
  }

  void checkBoxClicksFlipThenReport() {
    QFETCH(QString, how);
    QFETCH(std::vector<bool>, clicks);
    TFixture f;
    if (how == "click") {
      QTest::mouseClick(f.box, Qt::LeftButton);
    } else if (how == "double") {
      QTest::mouseClick(f.box, Qt::LeftButton);
      QTest::mouseDClick(f.box, Qt::LeftButton);
      QTest::mouseRelease(f.box, Qt::LeftButton);
    } else if (how == "space") {
      QTest::keyClick(f.box, Qt::Key_Space);
    } else if (how == "right") {
      QTest::mouseClick(f.box, Qt::RightButton);
    } else if (how == "SetChecked") {
      // This way ends early because the shared checks below take the expected state from the last
      // click. Here no click is expected, yet the box must be checked. Running the event loop
      // first gives a queued click the chance to show up.
      f.box->SetChecked(true);
      QCoreApplication::processEvents();
      QCOMPARE(f.clicks, clicks);
      QCOMPARE(f.box->Checked(), true);
      return;
    } else {
      // An assistive tool's actions, as the accessibility bridge runs them.
      QAccessibleActionInterface* actions =
          QAccessible::queryAccessibleInterface(f.box)->actionInterface();
      QVERIFY(actions != nullptr);
      QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
      // The row's text is itself the list of actions, so "Toggle Toggle" runs two in a row without
      // returning to the event loop, and both must be reported.
      for (const QString& action : how.split(u' '))
        actions->doAction(action == "Toggle" ? QAccessibleActionInterface::toggleAction()
                                             : QAccessibleActionInterface::pressAction());
    }
    // Polling runs the event loop, so a click that arrives after the action has returned is
    // counted too.
    QTRY_COMPARE(f.clicks, clicks);
    QTest::qWait(50);  // and nothing more comes
    QCOMPARE(f.clicks, clicks);
    QCOMPARE(f.box->Checked(), clicks.empty() ? false : clicks.back());
  }

  // The box tells assistive technology its state, as the program or the user set it.
  void checkBoxStateReachesAssistiveTechnology() {
    TFixture f;
    // The interface is fetched once, while state() is asked anew after the change, so it must
    // follow the box. The ampersand in the caption marks the shortcut letter and must not appear
    // in the name.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.box);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    f.box->SetChecked(true);
    QVERIFY(iface->state().checked);
    f.box->SetCaption(QStringLiteral("&Lock"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Lock"));
  }

  void buttonPressedOnceByEachWay_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("clicks");

    QTest::newRow("mouse") << "mouse" << 1;
    QTest::newRow("Space") << "space" << 1;
    QTest::newRow("Enter") << "return" << 1;
    QTest::newRow("keypad Enter") << "enter" << 1;
    QTest::newRow("Enter held down") << "held" << 1;
    QTest::newRow("Ctrl+Enter is left to the window") << "ctrl" << 0;
    QTest::newRow("assistive Press") << "Press" << 1;
  }

  void buttonPressedOnceByEachWay() {
    QFETCH(QString, how);
    QFETCH(int, clicks);
    TFixture f;
    auto* button = new TButton(&f.form, &f.form);
    button->SetBounds(100, 8, 80, 30);
    int clicked = 0;
    button->OnClick = [&](TObject* Sender) {
      QCOMPARE(Sender, button);
      ++clicked;
    };
    f.ShowActive();
    button->setFocus();
    if (how == "mouse") {
      QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == "space") {
      QTest::keyClick(button, Qt::Key_Space);
    } else if (how == "return") {
      QTest::keyClick(button, Qt::Key_Return);
    } else if (how == "enter") {
      // The keypad's Enter is a key code of its own and carries KeypadModifier, so the button has
      // to accept that modifier while it leaves Ctrl alone.
      QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (how == "held") {
      QTest::keyPress(button, Qt::Key_Return);
      for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat, as the keyboard sends while a
        // key stays down. The three repeats must add nothing to the click of the first press.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(button, &repeat);
      }
      QTest::keyRelease(button, Qt::Key_Return);
    } else if (how == "ctrl") {
      QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    } else {
      QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
          QAccessibleActionInterface::pressAction());
    }
    // Where no click is expected this passes at once, so for Ctrl+Enter the wait and second
    // comparison below are the real check.
    QTRY_COMPARE(clicked, clicks);
    QTest::qWait(200);  // the toolkit's pressed look lasts 100 ms; no second click after it
    QCOMPARE(clicked, clicks);
  }

 private:
  // As in the program: the connection to the toolkit brings the layer's accessibility.
  const TToolkitConnection toolkit_{"control_input_tests"};
};

// The generated main creates the QApplication before the test object, so the application already
// exists when the toolkit_ member is constructed. That member then outlives the fixtures, which
// are local to the tests.
QTEST_MAIN(ControlInputTest)
#include "control_input_test.moc"
