// The application object's side of failures: the general error display and what each answer
// leads to, failures of user input and of the toolkit's events, a form that cannot be made,
// a main window that the system cannot make, and the end of the loop when the main form closes.

#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "app_test_form.h"
#include "components/foundation/event_dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/failure_text.h"
#include "support/thrown.h"

namespace {

// What Run let through, or "" when it returned.
std::string RunAndCatch(TApplication& application) {
  return ThrownMessage<std::exception>([&] { application.Run(); }).value_or("");
}

// A toolkit object whose own event handling fails, as a layer override would.
class TFailingObject : public QObject {
 public:
  bool event(QEvent* /*event*/) override { throw Exception("event handling failed"); }
};

}  // namespace

class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { TAppTestForm::Reset(); }

  void displayAsksWhetherToTerminate_data() {
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<bool>("rethrown");
    QTest::newRow("Yes: the failure goes on to end the program") << mrYes << true;
    QTest::newRow("No: back to where it was caught") << mrNo << false;
    QTest::newRow("no box: the same as No") << mrNone << false;
  }

  void displayAsksWhetherToTerminate() {
    QFETCH(TModalResult, answer);
    QFETCH(bool, rethrown);
    TApplication application(nullptr);
    TBoxRecorder boxes;
    boxes.answers = {answer};
    const auto failure =
        std::make_exception_ptr(EConvertError("'abc' is not a legal floating point value"));

    bool threw = false;
    try {
      application.ShowException(failure);
    } catch (...) {
      threw = true;
      QVERIFY(std::current_exception() == failure);  // the same failure, not a copy
    }
    QCOMPARE(threw, rethrown);

    QCOMPARE(boxes.requests.size(), std::size_t(1));
    const TMessageBoxRequest& box = boxes.requests.front();
    QCOMPARE(box.Caption, "Critical Error");
    QCOMPARE(box.Text, CriticalErrorText(DescribeFailure(failure)));
    QCOMPARE(box.Type, mtError);
    QCOMPARE(box.Buttons, (std::vector<TMsgDlgBtn>{mbYes, mbNo}));
    QCOMPARE(box.DefaultButton, mbYes);
    QVERIFY(!box.Beep);
  }

  void failureOfUserInput_data() {
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<bool>("terminated");
    QTest::newRow("No") << mrNo << false;
    QTest::newRow("Yes") << mrYes << true;
    QTest::newRow("no box") << mrNone << false;
  }

  void failureOfUserInput() {
    QFETCH(TModalResult, answer);
    QFETCH(bool, terminated);
    TApplication application(nullptr);
    TAppTestForm* form = nullptr;
    application.CreateForm(form);
    QVERIFY(form != nullptr);
    int changedBeforeFailing = 0;
    form->Button1->OnClick = [&](TObject*) {
      ++changedBeforeFailing;
      throw Exception("handler failed");
    };
    TBoxRecorder boxes;
    boxes.answers = {answer};

    QTest::mouseClick(form->Button1, Qt::LeftButton);  // returns: nothing unwinds through Qt
    QCOMPARE(boxes.Captions(), std::vector<std::string>{"Critical Error"});
    QCOMPARE(changedBeforeFailing, 1);  // nothing is undone
    QCOMPARE(application.Terminated(), terminated);
    if (terminated) {
      // The loop does not run; the failure leaves Run for the fatal report.
      QCOMPARE(RunAndCatch(application), "handler failed");
      QCOMPARE(TAppTestForm::ShowCount, 0);
    }
  }

  void failureWhileTheDisplayRunsEndsTheProgram_data() {
    QTest::addColumn<TModalResult>("answer");
    QTest::newRow("first box answered No") << mrNo;
    QTest::newRow("first box answered Yes") << mrYes;
    QTest::newRow("first box gone without answer") << mrNone;
  }

  void failureWhileTheDisplayRunsEndsTheProgram() {
    QFETCH(TModalResult, answer);
    TApplication application(nullptr);
    TAppTestForm* form = nullptr;
    application.CreateForm(form);
    QVERIFY(form != nullptr);
    form->Button1->OnClick = [](TObject*) { throw Exception("first"); };
    TBoxRecorder boxes;
    boxes.answers = {answer, mrNo};
    // While the first box is up, its loop dispatches an event whose handler fails too.
    TNotifyEvent second = [](TObject*) { throw Exception("second"); };
    boxes.whileShown = {[&] { DispatchEvent(second, nullptr); }};

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The second failure is not shown again: it is the one that ends the program.
    QCOMPARE(boxes.Captions(), std::vector<std::string>{"Critical Error"});
    QVERIFY(application.Terminated());
    QCOMPARE(RunAndCatch(application), "second");
  }

  void failureInTheToolkitsEventHandlingIsShown() {
    TApplication application(nullptr);
    TBoxRecorder boxes;
    boxes.answers = {mrNo};
    TFailingObject object;
    QEvent event(QEvent::User);

    QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
    QCOMPARE(boxes.Captions(), std::vector<std::string>{"Critical Error"});
    QVERIFY(boxes.requests.front().Text.starts_with("event handling failed at $"));
    QVERIFY(!application.Terminated());
  }

  void formThatCannotBeMade_data() {
    QTest::addColumn<std::string>("description");
    QTest::addColumn<bool>("createFails");
    QTest::addColumn<std::string>("message");
    QTest::newRow("syntax error in the description")
        << std::string("object AppForm: TAppTestForm\n  ClientWidth = \n") << false
        << std::string();
    QTest::newRow("a component of an unknown class")
        << std::string("object AppForm: TAppTestForm\n  object Button1: TNoSuchClass\n  end\nend\n")
        << false << std::string();
    QTest::newRow("a component missing")
        << std::string("object AppForm: TAppTestForm\nend\n") << false
        << std::string("Component Button1 of TAppTestForm is missing from its description");
    QTest::newRow("OnCreate fails")
        << TAppTestForm::Minimal() << true << std::string("OnCreate failed");
  }

  void formThatCannotBeMade() {
    QFETCH(std::string, description);
    QFETCH(bool, createFails);
    QFETCH(std::string, message);
    TAppTestForm::StoredDescription = description;
    TAppTestForm* seenDuringCreate = nullptr;
    TAppTestForm* reference = nullptr;
    TAppTestForm::CreateHandler = [&](TObject* Sender) {
      seenDuringCreate = reference;
      QCOMPARE(Sender, static_cast<TObject*>(reference));
      if (createFails)
        throw Exception("OnCreate failed");
    };

    for (const TModalResult answer : {mrNo, mrYes}) {
      TApplication application(nullptr);
      TBoxRecorder boxes;
      boxes.answers = {answer};
      const std::string thrown =
          ThrownMessage<std::exception>([&] { application.CreateForm(reference); }).value_or("");
      QCOMPARE(boxes.Captions(), std::vector<std::string>{"Critical Error"});
      if (!message.empty())
        QVERIFY(boxes.requests.front().Text.starts_with(message + " at $"));
      QCOMPARE(thrown.empty(), answer == mrNo);
      QVERIFY(reference == nullptr);
      QVERIFY(application.MainForm() == nullptr);
      QCOMPARE(application.ComponentCount(), 0);
      if (createFails)
        QVERIFY(seenDuringCreate != nullptr);  // Reference was set before OnCreate ran
      if (answer == mrNo) {
        QCOMPARE(RunAndCatch(application), "");  // no main form: Run returns at once
      }
      QCOMPARE(TAppTestForm::ShowCount, 0);
    }
  }

  void mainWindowThatTheSystemCannotMake() {
    TAppTestForm::SystemWindowFails = true;
    TApplication application(nullptr);
    TAppTestForm* form = nullptr;
    application.CreateForm(form);
    TBoxRecorder boxes;

    QCOMPARE(RunAndCatch(application), "");
    QCOMPARE(boxes.requests.size(), std::size_t(1));
    const TMessageBoxRequest& box = boxes.requests.front();
    QCOMPARE(box.Text, "MainWindow not initialized. Program aborted.");
    QCOMPARE(box.Caption, "Error");
    QCOMPARE(box.Type, mtError);
    QCOMPARE(box.Buttons, std::vector<TMsgDlgBtn>{mbOK});
    QVERIFY(box.Beep);
    QVERIFY(application.Terminated());
    QCOMPARE(TAppTestForm::ShowCount, 0);
  }

  void failureWhileTheWindowIsReadiedForTheLoop_data() {
    QTest::addColumn<TModalResult>("answer");
    QTest::addColumn<std::string>("leftRun");
    QTest::newRow("No: Run returns") << mrNo << std::string();
    QTest::newRow("Yes: on to the fatal report") << mrYes << std::string("show failed");
  }

  void failureWhileTheWindowIsReadiedForTheLoop() {
    QFETCH(TModalResult, answer);
    QFETCH(std::string, leftRun);
    TApplication application(nullptr);
    struct TFailingForm : TAppTestForm {
      using TAppTestForm::TAppTestForm;
      bool HandleNeeded() override { throw Exception("show failed"); }
    };
    TFailingForm* form = nullptr;
    application.CreateForm(form);
    TBoxRecorder boxes;
    boxes.answers = {answer};

    QCOMPARE(RunAndCatch(application), leftRun);
    QCOMPARE(boxes.Captions(), std::vector<std::string>{"Critical Error"});
    QCOMPARE(TAppTestForm::ShowCount, 0);
  }

  void closingTheMainFormEndsTheLoop() {
    TApplication application(nullptr);
    TAppTestForm* mainForm = nullptr;
    TAppTestForm* otherForm = nullptr;
    application.CreateForm(mainForm);
    application.CreateForm(otherForm);
    QCOMPARE(application.MainForm(), mainForm);
    TBoxRecorder boxes;
    bool otherEndedTheLoop = true;
    QTimer close;
    close.setSingleShot(true);
    connect(&close, &QTimer::timeout, [&] {
      otherForm->show();
      otherForm->close();
      otherEndedTheLoop = application.Terminated();
      mainForm->close();
    });
    close.start(0);
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, [&] { application.Terminate(); });
    watchdog.start(10000);

    QCOMPARE(RunAndCatch(application), "");
    QVERIFY(!otherEndedTheLoop);
    QVERIFY(application.Terminated());
    QVERIFY(watchdog.isActive());  // the close ended the loop, not the watchdog
    QVERIFY(boxes.requests.empty());
  }

  // Ending the program before its loop runs, as when the main window cannot be made, must not
  // keep the boxes that follow from showing: the toolkit refuses every later loop, a box's
  // among them, once told to quit while none runs.
  void boxesStillShowAfterTerminatingOutsideTheLoop() {
    TApplication application(nullptr);
    application.Terminate();
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      if (QWidget* box = QApplication::activeModalWidget())
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(10);
    QCOMPARE(MessageBox({.Text = "x", .Caption = "Exception occured", .Type = mtConfirmation}),
             mrOK);
  }

  // The box itself, as the user meets it: Enter answers the default button, Escape No where
  // there is one and OK otherwise, Copy puts the whole box on the clipboard.
  void realBoxAnsweredFromTheKeyboard_data() {
    QTest::addColumn<std::vector<TMsgDlgBtn>>("buttons");
    QTest::addColumn<TMsgDlgBtn>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<TModalResult>("result");
    const std::vector<TMsgDlgBtn> yesNo{mbYes, mbNo};
    const std::vector<TMsgDlgBtn> ok{mbOK};
    QTest::newRow("Yes/No, Enter") << yesNo << mbYes << int(Qt::Key_Return) << mrYes;
    QTest::newRow("Yes/No, Escape") << yesNo << mbYes << int(Qt::Key_Escape) << mrNo;
    QTest::newRow("OK, Enter") << ok << mbOK << int(Qt::Key_Return) << mrOK;
    QTest::newRow("OK, Escape") << ok << mbOK << int(Qt::Key_Escape) << mrOK;
  }

  void realBoxAnsweredFromTheKeyboard() {
    QFETCH(std::vector<TMsgDlgBtn>, buttons);
    QFETCH(TMsgDlgBtn, defaultButton);
    QFETCH(int, key);
    QFETCH(TModalResult, result);
    QString copied;
    std::optional<QWidget*> parent;
    QTimer answer;
    answer.setSingleShot(true);
    connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        answer.start(10);  // not up yet
        return;
      }
      parent = box->parentWidget();
      // Shortcuts reach the active window only.
      box->activateWindow();
      if (!QTest::qWaitForWindowActive(box))
        QFAIL("the box does not become active");
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      copied = QGuiApplication::clipboard()->text();
      QTest::keyClick(box, Qt::Key(key));
    });
    answer.start(0);

    const TModalResult answered = MessageBox({.Text = "first line\r\nsecond line",
                                              .Caption = "Critical Error",
                                              .Type = mtError,
                                              .Buttons = buttons,
                                              .DefaultButton = defaultButton});
    QCOMPARE(answered, result);
    QVERIFY(parent.has_value());
    QVERIFY(*parent == nullptr);  // the desktop's, not a window's
    const QString names = buttons.size() == 2 ? QStringLiteral("Yes   No") : QStringLiteral("OK");
    const QString rule = QStringLiteral("---------------------------\n");
    QCOMPARE(copied, rule + "Critical Error\n" + rule + "first line\nsecond line\n" + rule + names +
                         "\n" + rule);
  }
};

LARKSPUR_TOOLKIT_TEST_MAIN(ErrorDisplayTest)
#include "error_display_test.moc"
