// How events reach their handlers: changes made by the program call them directly, so that
// failures reach the caller; input from the user goes through the guarded dispatch, so that no
// failure unwinds through the toolkit and the application decides what follows.

#include <QTest>
#include <memory>
#include <stdexcept>

#include "components/controls/check_box.h"
#include "components/controls/track_bar.h"
#include "components/forms/application.h"
#include "components/forms/class_registry.h"
#include "components/test_form.h"
#include "runtime/exceptions.h"
#include "support/thrown.h"

namespace {

// Records a control's events and what the control showed while each ran.
struct TEventLog {
  std::vector<TObject*> senders;
  std::vector<int> values;
};

// A form of its own for each test, with a slider and a check box in it.
struct TFixture {
  TFixture() {
    form.InitForm();
    slider = new TTrackBar(&form, &form);
    slider->SetMin(-12);
    slider->SetMax(12);
    slider->SetOrientation(trVertical);
    box = new TCheckBox(&form, &form);
    box->SetWidth(17);  // a box without caption: a click anywhere on it hits the indicator
    slider->OnChange = [this](TObject* Sender) {
      changes.senders.push_back(Sender);
      changes.values.push_back(slider->Position());
    };
    box->OnClick = [this](TObject* Sender) {
      clicks.senders.push_back(Sender);
      clicks.values.push_back(box->Checked());
    };
  }

  TTestForm form{nullptr};
  TTrackBar* slider;
  TCheckBox* box;
  TEventLog changes;
  TEventLog clicks;
};

}  // namespace

class ComponentEventsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { RegisterClasses<TGroupBox, TButton>(); }

  void programPositionRaisesOnChangeOnlyOnARealChange_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("raised");

    QTest::newRow("a new position") << 0 << 5 << 5 << 1;
    QTest::newRow("the same position") << 3 << 3 << 3 << 0;
    QTest::newRow("above the range: clamped") << 0 << 20 << 12 << 1;
    QTest::newRow("already at the top") << 12 << 20 << 12 << 0;
    QTest::newRow("below the range: clamped") << 0 << -30 << -12 << 1;
  }

  void programPositionRaisesOnChangeOnlyOnARealChange() {
    QFETCH(int, start);
    QFETCH(int, set);
    QFETCH(int, position);
    QFETCH(int, raised);
    TFixture f;
    f.slider->SetPosition(start);
    f.changes = {};

    f.slider->SetPosition(set);
    QCOMPARE(f.slider->Position(), position);
    QCOMPARE(f.changes.senders.size(), std::size_t(raised));
    if (raised != 0) {
      QCOMPARE(f.changes.senders.front(), f.slider);
      QCOMPARE(f.changes.values.front(), position);  // readable inside the handler
    }
  }

  void programCheckedRaisesNothing() {
    TFixture f;
    f.box->SetChecked(true);
    f.box->SetChecked(false);
    QVERIFY(f.clicks.senders.empty());
  }

  // OnStateChange is the window's own event for the box's state: after the user's OnClick, and
  // for the program's changes too.
  void stateChangeFollowsEveryChangeOfTheBox() {
    TFixture f;
    std::vector<std::string> order;
    f.box->OnClick = [&](TObject*) {
      order.push_back("click " + std::to_string(f.box->Checked()));
    };
    f.box->OnStateChange = [&](TObject* Sender) {
      QCOMPARE(Sender, f.box);
      order.push_back("state " + std::to_string(f.box->Checked()));
    };
    f.box->SetChecked(true);
    f.box->SetChecked(true);  // no change, no event
    QTest::mouseClick(f.box, Qt::LeftButton);
    QCOMPARE(order, (std::vector<std::string>{"state 1", "click 0", "state 0"}));
  }

  void userInputRaisesEventsWithTheNewValue() {
    TFixture f;
    QTest::keyClick(f.slider, Qt::Key_Up);
    QTest::keyClick(f.slider, Qt::Key_PageDown);
    QCOMPARE(f.changes.values, (std::vector<int>{1, -4}));
    QCOMPARE(f.changes.senders, (std::vector<TObject*>{f.slider, f.slider}));

    QTest::mouseClick(f.box, Qt::LeftButton);
    QTest::mouseClick(f.box, Qt::LeftButton);
    QCOMPARE(f.clicks.values, (std::vector<int>{true, false}));
    QCOMPARE(f.clicks.senders, (std::vector<TObject*>{f.box, f.box}));
  }

  void failureOfAProgramChangeReachesTheCaller() {
    TFixture f;
    f.slider->OnChange = [](TObject*) { throw EConvertError("'x' is not a number"); };
    QVERIFY_THROWS_EXCEPTION(EConvertError, f.slider->SetPosition(4));
    QCOMPARE(f.slider->Position(), 4);  // what happened before the failure stays

    f.box->OnStateChange = [](TObject*) { throw Exception("state failed"); };
    QVERIFY_THROWS_EXCEPTION(Exception, f.box->SetChecked(true));
    QVERIFY(f.box->Checked());
  }

  void failureOfAUserEventGoesToTheApplication() {
    TApplication application(nullptr);
    std::vector<std::string> handled;
    application.OnException = [&](TObject* Sender, const std::exception_ptr& failure) {
      QCOMPARE(Sender, &application);
      try {
        std::rethrow_exception(failure);
      } catch (const Exception& e) {
        handled.push_back(e.Message());
      }
    };
    TFixture f;
    f.slider->OnChange = [](TObject*) { throw Exception("slider failed"); };
    f.box->OnClick = [](TObject*) { throw Exception("box failed"); };

    QTest::keyClick(f.slider, Qt::Key_Up);  // returns: nothing unwinds through the toolkit
    QTest::mouseClick(f.box, Qt::LeftButton);
    QCOMPARE(handled, (std::vector<std::string>{"slider failed", "box failed"}));
    QCOMPARE(f.slider->Position(), 1);
    QVERIFY(f.box->Checked());
    QVERIFY(!application.Terminated());
  }

  void failureWithoutApplicationIsStoppedAtTheDispatch() {
    QVERIFY(Application == nullptr);
    TFixture f;
    f.slider->OnChange = [](TObject*) { throw std::runtime_error("no application"); };
    QTest::keyClick(f.slider, Qt::Key_Up);
    QCOMPARE(f.slider->Position(), 1);
  }

  void failureTheApplicationLetsThroughEndsTheLoopAndLeavesRun() {
    TApplication application(nullptr);
    application.OnException = [](TObject*, const std::exception_ptr& failure) {
      std::rethrow_exception(failure);  // the user chose to end the program
    };
    TTestForm* form = nullptr;
    application.CreateForm(form);
    QVERIFY(form != nullptr);
    QCOMPARE(application.MainForm(), form);
    form->Button1->OnClick = [](TObject*) { throw Exception("fatal"); };

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(application.Terminated());
    QCOMPARE(ThrownMessage<Exception>([&] { application.Run(); }).value_or("Run returned normally"),
             "fatal");
  }

  void failedFormIsNotMadeAndNotMain() {
    TApplication application(nullptr);
    std::vector<std::string> handled;
    application.OnException = [&](TObject*, const std::exception_ptr& failure) {
      try {
        std::rethrow_exception(failure);
      } catch (const Exception& e) {
        handled.push_back(e.Message());
      }
    };
    struct TFailingForm : TTestForm {
      explicit TFailingForm(TComponent* AOwner) : TTestForm(AOwner) {
        OnCreate = [](TObject*) { throw Exception("OnCreate failed"); };
      }
    };
    TFailingForm* form = nullptr;
    application.CreateForm(form);
    QVERIFY(form == nullptr);
    QVERIFY(application.MainForm() == nullptr);
    QCOMPARE(application.ComponentCount(), 0);
    QCOMPARE(handled, std::vector<std::string>{"OnCreate failed"});
    application.Run();  // no main form: returns at once
  }
};

QTEST_MAIN(ComponentEventsTest)
#include "component_events_test.moc"
