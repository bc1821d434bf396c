// The program as a whole, from its first step to its exit code, run with a test form as its
// main form: the boxes the user meets on each way the program can end, that the exit code is 0
// on every one, that no window appears when the form cannot be made, and that the national
// decimal separator is in place before the form's OnCreate, which may override it.

#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include "app/program.h"
#include "app_test_form.h"
#include "components/foundation/event_dispatch.h"
#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "support/locale.h"

namespace {

enum class TScenario {
  Closed,                   // the user closes the window
  HandlerFailsNoThenClose,  // a handler fails, the user answers No, then closes
  HandlerFailsYes,          // a handler fails, the user answers Yes
  FailsWhileDisplayShown,   // a second failure while the first box is up
  CreateFailsNo,            // OnCreate fails, No
  CreateFailsYes,           // OnCreate fails, Yes
  CreateFailsTwice,         // OnCreate fails, and again while its box is up; then Yes
  DescriptionBrokenNo,      // the description cannot be read, No
  SystemWindowFails,        // the system cannot make the window
};

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() { TAppTestForm::Reset(); }
  void cleanup() { SetDecimalSeparator('.'); }

  void everyEndOfTheProgram_data() {
    QTest::addColumn<TScenario>("scenario");
    QTest::addColumn<std::vector<std::string>>("captions");
    QTest::addColumn<int>("shown");
    QTest::addColumn<std::string>("fatalText");

    const std::vector<std::string> none;
    const std::vector<std::string> critical{"Critical Error"};
    const std::vector<std::string> criticalThenFatal{"Critical Error", "Exception occured"};
    QTest::newRow("window closed") << TScenario::Closed << none << 1 << std::string();
    QTest::newRow("handler fails, No, closed")
        << TScenario::HandlerFailsNoThenClose << critical << 1 << std::string();
    QTest::newRow("handler fails, Yes") << TScenario::HandlerFailsYes << criticalThenFatal << 1
                                        << std::string("Exception occured: handler failed at $");
    QTest::newRow("fails while the display is shown")
        << TScenario::FailsWhileDisplayShown << criticalThenFatal << 1
        << std::string("Exception occured: failed while shown at $");
    QTest::newRow("OnCreate fails, No")
        << TScenario::CreateFailsNo << critical << 0 << std::string();
    QTest::newRow("OnCreate fails, Yes") << TScenario::CreateFailsYes << criticalThenFatal << 0
                                         << std::string("Exception occured: OnCreate failed at $");
    QTest::newRow("OnCreate fails, and again while shown")
        << TScenario::CreateFailsTwice << criticalThenFatal << 0
        << std::string("Exception occured: failed while shown at $");
    QTest::newRow("description broken, No")
        << TScenario::DescriptionBrokenNo << critical << 0 << std::string();
    QTest::newRow("system window cannot be made")
        << TScenario::SystemWindowFails << std::vector<std::string>{"Error"} << 0 << std::string();
  }

  void everyEndOfTheProgram() {
    QFETCH(TScenario, scenario);
    QFETCH(std::vector<std::string>, captions);
    QFETCH(int, shown);
    QFETCH(std::string, fatalText);

    TAppTestForm* form = nullptr;
    TBoxRecorder boxes;
    boxes.answers = {mrNo, mrOK};
    bool formOnScreenDuringFatalReport = false;
    const auto noteFormOnScreen = [&] {
      formOnScreenDuringFatalReport = form != nullptr && form->isVisible();
    };
    TNotifyEvent failWhileShown = [](TObject*) { throw Exception("failed while shown"); };
    switch (scenario) {
      case TScenario::HandlerFailsYes:
        boxes.answers = {mrYes, mrOK};
        boxes.whileShown = {nullptr, noteFormOnScreen};
        break;
      case TScenario::FailsWhileDisplayShown:
        boxes.whileShown = {[&] { DispatchEvent(failWhileShown, nullptr); }, noteFormOnScreen};
        break;
      case TScenario::CreateFailsNo:
      case TScenario::CreateFailsYes:
      case TScenario::CreateFailsTwice:
        // With no loop running, the box stays up after the second failure until answered.
        if (scenario != TScenario::CreateFailsNo)
          boxes.answers = {mrYes, mrOK};
        if (scenario == TScenario::CreateFailsTwice)
          boxes.whileShown = {[&] { DispatchEvent(failWhileShown, nullptr); }};
        TAppTestForm::CreateHandler = [](TObject*) { throw Exception("OnCreate failed"); };
        break;
      case TScenario::DescriptionBrokenNo:
        TAppTestForm::StoredDescription = "object AppForm: TAppTestForm\n  Nonsense = 1\nend\n";
        break;
      case TScenario::SystemWindowFails:
        TAppTestForm::SystemWindowFails = true;
        break;
      default:
        break;
    }

    // What the user does once the window is up.
    QTimer user;
    user.setSingleShot(true);
    connect(&user, &QTimer::timeout, [&] {
      if (scenario != TScenario::Closed) {
        form->Button1->OnClick = [](TObject*) { throw Exception("handler failed"); };
        QTest::mouseClick(form->Button1, Qt::LeftButton);
      }
      if (!Application->Terminated())
        form->close();
    });
    user.start(0);
    QTimer watchdog;
    bool timedOut = false;
    connect(&watchdog, &QTimer::timeout, [&] {
      timedOut = true;
      Application->Terminate();
    });
    watchdog.start(10000);

    QCOMPARE(RunProgram("program_tests", form), 0);
    QVERIFY(!timedOut);
    QCOMPARE(boxes.Captions(), captions);
    QCOMPARE(TAppTestForm::ShowCount, shown);
    QCOMPARE(TAppTestForm::DestroyCount, 1);  // with the application object, or when it failed
    QVERIFY(Application == nullptr);
    if (!fatalText.empty()) {
      const TMessageBoxRequest& fatal = boxes.requests.back();
      QVERIFY2(fatal.Text.starts_with(fatalText), fatal.Text.c_str());
      QVERIFY(fatal.Text.ends_with("\r\nProgram is terminated."));
      QCOMPARE(fatal.Type, mtConfirmation);
      QCOMPARE(fatal.Buttons, std::vector<TMsgDlgBtn>{mbOK});
      // A window that was shown stays until the report is closed; no handler takes it down.
      QCOMPARE(formOnScreenDuringFatalReport, shown == 1);
    }
  }

  void nationalSeparatorIsInPlaceBeforeOnCreate() {
    const GermanLocale german;
    QVERIFY2(!german.Name().empty(), "no German locale, and localedef could not make one");
    const LocaleEnvironment environment;
    LocaleEnvironment::Set("LC_ALL", german.Name());
    char seenInOnCreate = 0;
    TAppTestForm::CreateHandler = [&](TObject*) {
      seenInOnCreate = GetDecimalSeparator();
      SetDecimalSeparator('.');  // as the equalizer window does
    };
    char seenWhileRunning = 0;
    TAppTestForm* form = nullptr;
    QTimer close;
    close.setSingleShot(true);
    connect(&close, &QTimer::timeout, [&] {
      seenWhileRunning = GetDecimalSeparator();
      form->close();
    });
    close.start(0);

    QCOMPARE(RunProgram("program_tests", form), 0);
    QCOMPARE(seenInOnCreate, ',');
    QCOMPARE(seenWhileRunning, '.');
  }

  // Desktops match the window to the installed desktop entry by this name.
  void desktopEntryIsNamedBeforeTheWindowShows() {
    QString seenInOnCreate;
    TAppTestForm::CreateHandler = [&](TObject*) {
      seenInOnCreate = QGuiApplication::desktopFileName();
    };
    TAppTestForm* form = nullptr;
    QTimer::singleShot(0, [&] { form->close(); });
    QCOMPARE(RunProgram("program_tests", form), 0);
    const QString entry = QString::fromUtf8(DesktopEntry.data(), DesktopEntry.size());
    QCOMPARE(seenInOnCreate, entry);
    // ... the entry that the package installs.
    QVERIFY(QFile::exists(QStringLiteral(LARKSPUR_PACKAGING_DIR "/") + entry + ".desktop"));
  }
};

LARKSPUR_TOOLKIT_TEST_MAIN(ProgramTest)
#include "program_test.moc"
