// Reading stored window descriptions: what a good one builds, and how a broken one fails.

#include <QTest>

#include "components/controls/check_box.h"
#include "components/controls/label.h"
#include "components/controls/track_bar.h"
#include "components/forms/class_registry.h"
#include "components/test_form.h"
#include "runtime/exceptions.h"
#include "support/thrown.h"

// Feeds textual window descriptions to a TTestForm and checks the widgets, owners, places and
// event bindings that come out, or the message of the exception. Each test builds its form from a
// string and then calls InitForm, which does the reading, raises OnCreate and reports what is
// wrong. The class registry filled in initTestCase is the state the tests share: descriptions name
// their classes as text, and the last test relies on TButton being registered already. Broken
// descriptions are rows of a table, run one by one through a single check on a fresh form.
class FormReaderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    RegisterClasses<TTestForm, TGroupBox, TButton, TCheckBox, TTrackBar, TLabel>();
  }

  void buildsNestedComponentsInBottomLeftPlaces() {
    TTestForm form(
        "object Form: TTestForm\n"
        "  ClientWidth = 300\n"
        "  ClientHeight = 200\n"
        "  Caption = 'It''s a test'\n"
        "  OnCreate = FormCreate\n"
        "  object Group1: TGroupBox\n"
        "    Left = 10\n"
        "    Bottom = 20\n"
        "    Width = 150\n"
        "    Height = 100\n"
        "    object Button1: TButton\n"
        "      Left = 5\n"
        "      Bottom = 10\n"
        "      Height = 25\n"
        "      Caption = 'Go'\n"
        "      OnClick = Button1Click\n"
        "    end\n"
        "  end\n"
        "  object Slider: TTrackBar\n"
        "    Bottom = +5\n"
        "    Min = -3\n"
        "  end\n"
        "end\n");
    form.InitForm();

    QCOMPARE(form.Name(), "Form");
    QCOMPARE(form.windowTitle(), "It's a test");
    QCOMPARE(form.size(), QSize(300, 200));
    // Guards the dereferences below: QVERIFY leaves the test on failure instead of letting it go
    // on with a null field.
    QVERIFY(form.Group1 != nullptr && form.Button1 != nullptr);
    QCOMPARE(form.FindComponent("Group1"), form.Group1);

    // Top = parent's height - Bottom - Height, in the parent's own coordinates.
    QCOMPARE(form.Group1->geometry(), QRect(10, 80, 150, 100));
    QCOMPARE(form.Button1->parentWidget(), form.Group1);
    // Parent and owner differ for a nested control: the group box holds the button, while the form
    // owns it however deep it sits.
    QCOMPARE(form.Button1->Parent(), form.Group1);
    QCOMPARE(form.Button1->Owner(), &form);
    // Counted from the group box, not the form: 100 - 10 - 25 = 65.
    QCOMPARE(form.Button1->geometry(), QRect(5, 65, 80, 25));  // width: the class's default
    QCOMPARE(form.Button1->text(), "Go");
    // The form is asked by name here, and the cast also proves which class was made from the text.
    auto* slider = dynamic_cast<TTrackBar*>(form.FindComponent("Slider"));
    QVERIFY(slider != nullptr);
    QCOMPARE(slider->Min(), -3);
    // The description gives the slider no Height, so the expected top is worked out from the
    // height it really has.
    QCOMPARE(slider->Widget().y(), 200 - 5 - slider->Height());

    // OnCreate ran once, after everything was read; the click handler is bound to the form.
    QCOMPARE(form.created, std::vector<TObject*>{&form});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.clicked, std::vector<TObject*>{form.Button1});
  }

  void keepsItsPlaceWhenOnlySomeBoundsAreGiven() {
    // Bottom is kept when Height comes later: the top follows the bottom edge.
    TTestForm form(
        "object Form: TTestForm\n"
        "  ClientHeight = 100\n"
        "  object Group1: TGroupBox\n"
        "    Bottom = 10\n"
        "    Height = 50\n"
        "    object Button1: TButton\n"
        "    end\n"
        "  end\n"
        "end\n");
    form.InitForm();
    // 100 - 10 - 50 = 40, although Bottom was read while the group box still had another height.
    QCOMPARE(form.Group1->y(), 40);
    form.Group1->SetHeight(30);
    // 100 - 10 - 30 = 60: a later change by the program moves the top edge too, not the bottom
    // one.
    QCOMPARE(form.Group1->y(), 60);
    QCOMPARE(form.Group1->Bottom(), 10);
  }

  void brokenDescriptionsThrow_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");  // a part of the message that says what is wrong

    const auto inButton = [](const char* line) {
      return QStringLiteral(
                 "object Form: TTestForm\n"
                 "  object Group1: TGroupBox\n"
                 "    object Button1: TButton\n"
                 "      %1\n"
                 "    end\n"
                 "  end\n"
                 "end\n")
          .arg(QString::fromLatin1(line));
    };
    QTest::newRow("unknown class") << QStringLiteral(
                                          "object Form: TTestForm\n"
                                          "  object Group1: TGroupBox\n"
                                          "    object Extra: TNoSuchClass\n"
                                          "    end\n"
                                          "  end\n"
                                          "end\n")
                                   << "line 3: class TNoSuchClass not found";
    QTest::newRow("unknown property")
        << inButton("Colour = clDlgWindow")
        << "Error reading Button1.Colour: Property Colour does not exist";
    QTest::newRow("unknown handler")
        << inButton("OnClick = Button1Clik")
        << "Error reading Button1.OnClick: Method Button1Clik not found in TTestForm";
    QTest::newRow("text for a number") << inButton("Left = 'ten'") << "Invalid property value";
    // The digits form a valid number, but it exceeds 2147483647, the largest 32-bit int, and must
    // be refused rather than wrapped.
    QTest::newRow("number beyond int")
        << inButton("Left = 99999999999") << "Invalid property value";
    QTest::newRow("unknown enumeration value")
        << inButton("Color = clPurple") << "Invalid property value";
    QTest::newRow("not a boolean") << inButton("Caption = True") << "Invalid property value";
    QTest::newRow("missing =") << inButton("Left 5") << "line 4: '=' expected";
    QTest::newRow("sign without digits") << inButton("Left = +") << "line 4: invalid number";
    QTest::newRow("unterminated text") << inButton("Caption = 'Go") << "line 4: unterminated text";
    // The argument spans two lines: its own end closes Inner, so the end in the template still
    // closes Button1 and the nesting stays correct.
    QTest::newRow("object inside a button")
        << inButton("object Inner: TButton\n      end") << "Button1 cannot hold Inner";
    // TCheckBox is registered and could be created; what fails is storing it in the form's Button1
    // field.
    QTest::newRow("component of the wrong class for its field")
        << QStringLiteral(
               "object Form: TTestForm\n"
               "  object Group1: TGroupBox\n"
               "  end\n"
               "  object Button1: TCheckBox\n"
               "  end\n"
               "end\n")
        << "Field Button1 of TTestForm is not of class TCheckBox";
    QTest::newRow("two components of one name")
        << QStringLiteral(
               "object Form: TTestForm\n"
               "  object Group1: TGroupBox\n"
               "  end\n"
               "  object Group1: TGroupBox\n"
               "  end\n"
               "end\n")
        << "line 4: a component named Group1 already exists";
    // The syntax is correct throughout, so only a check of the form's fields against the
    // components read can find this fault.
    QTest::newRow("published component missing") << QStringLiteral(
                                                        "object Form: TTestForm\n"
                                                        "  object Group1: TGroupBox\n"
                                                        "  end\n"
                                                        "end\n")
                                                 << "Component Button1 of TTestForm is missing";
    QTest::newRow("description of another class")
        << QStringLiteral("object Form1: TForm1\nend\n") << "is of TForm1, not of TTestForm";
    QTest::newRow("no final end") << QStringLiteral("object Form: TTestForm\n  Caption = 'x'\n")
                                  << "name expected";
    QTest::newRow("text after the final end")
        << QString::fromStdString(TTestForm::Minimal() + "end\n") << "text after the final end";
  }

  void brokenDescriptionsThrow() {
    QFETCH(QString, description);
    QFETCH(QString, message);
    TTestForm form(description.toStdString());
    // Only InitForm runs inside the lambda, so an exception from the constructor would not count
    // as the expected one.
    const std::optional<std::string> thrown = ThrownMessage<Exception>([&] { form.InitForm(); });
    QVERIFY2(thrown.has_value(), "no Exception");
    // The row holds only part of the message; the full text is printed when that part is missing.
    QVERIFY2(QString::fromStdString(*thrown).contains(message), thrown->c_str());
    QVERIFY(form.created.empty());  // OnCreate is not raised for a broken window
  }

  void componentsAreFoundByNameAndClass() {
    TTestForm form(TTestForm::Minimal());
    form.InitForm();
    QCOMPARE(&form.ComponentOf<TButton>("Button1"), form.Button1);
    QCOMPARE(&form.ComponentOf<TGroupBox>("Group1"), form.Group1);
    // Group1 exists but is a TGroupBox, and Button2 does not exist at all; both must give the same
    // message.
    for (const char* name : {"Group1", "Button2"}) {
      QCOMPARE(ThrownMessage<Exception>([&] { form.ComponentOf<TButton>(name); }).value_or("found"),
               "TTestForm has no TButton named " + std::string(name));
    }
  }

  void registeringANameAgainChangesNothing() {
    const TComponentClass* original = FindClass("TButton");
    QVERIFY(original != nullptr);
    // Copied beforehand, because an entry overwritten in place would keep its address and pass the
    // pointer comparison alone.
    const auto factory = original->Create;
    // The rival factory makes a TCheckBox, so it cannot be mistaken for the registered one.
    RegisterClasses({{"TButton", [](TComponent* owner, TWinControl* parent) -> TComponent* {
                        return new TCheckBox(owner, parent);
                      }}});
    QCOMPARE(FindClass("TButton"), original);
    QVERIFY(FindClass("TButton")->Create == factory);
    QVERIFY(FindClass("TNoSuchClass") == nullptr);
    QVERIFY(FindClass("tbutton") == nullptr);  // names are compared exactly
  }
};

QTEST_MAIN(FormReaderTest)
#include "form_reader_test.moc"
