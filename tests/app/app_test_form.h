#pragma once

#include <QShowEvent>
#include <QTest>
#include <string>
#include <vector>

#include "components/controls/button.h"
#include "components/dialogs/message_box.h"
#include "components/forms/application.h"
#include "components/forms/class_registry.h"
#include "components/forms/form.h"
#include "components/toolkit/toolkit.h"

// A main form for running the program's frame with: its description, its OnCreate handler and
// whether its system window can be made are the test's to choose (statics, since the
// application object makes the form itself). It holds one button, Button1, and counts how
// often a form of its class was shown and destroyed.
class TAppTestForm : public TForm {
 public:
  static constexpr std::string_view ClassNameOf = "TAppTestForm";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TAppTestForm(TComponent* AOwner) : TForm(AOwner) { OnCreate = CreateHandler; }
  ~TAppTestForm() override { ++DestroyCount; }

  static std::string Minimal() {
    return "object AppForm: TAppTestForm\n"
           "  ClientWidth = 200\n"
           "  ClientHeight = 100\n"
           "  object Button1: TButton\n"
           "    Left = 10\n"
           "    Bottom = 10\n"
           "  end\n"
           "end\n";
  }

  // Back to a form that builds, creates and shows without trouble.
  static void Reset() {
    StoredDescription = Minimal();
    CreateHandler = nullptr;
    SystemWindowFails = false;
    ShowCount = 0;
    DestroyCount = 0;
  }

  inline static std::string StoredDescription = Minimal();
  inline static TNotifyEvent CreateHandler;
  inline static bool SystemWindowFails = false;
  inline static int ShowCount = 0;
  inline static int DestroyCount = 0;

  TButton* Button1 = nullptr;

  bool HandleNeeded() override { return !SystemWindowFails && TForm::HandleNeeded(); }

 protected:
  std::string_view Description() const override { return StoredDescription; }
  std::span<const TPublishedField> PublishedFields() const override {
    static const TPublishedField fields[] = {LARKSPUR_PUBLISHED_FIELD(TAppTestForm, Button1)};
    return fields;
  }
  void showEvent(QShowEvent* event) override {
    ++ShowCount;
    TForm::showEvent(event);
  }
};

// Every box the code under test asks for, answered from a list instead of by a user. A box
// beyond the list is answered mrNone, as a box that cannot be shown.
class TBoxRecorder {
 public:
  TBoxRecorder() {
    SetMessageBoxHook([this](const TMessageBoxRequest& request) {
      const std::size_t index = requests.size();
      requests.push_back(request);
      if (index < whileShown.size() && whileShown[index])
        whileShown[index]();
      return index < answers.size() ? answers[index] : mrNone;
    });
  }
  ~TBoxRecorder() { SetMessageBoxHook(nullptr); }
  TBoxRecorder(const TBoxRecorder&) = delete;
  TBoxRecorder& operator=(const TBoxRecorder&) = delete;

  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (const TMessageBoxRequest& request : requests)
      captions.push_back(request.Caption);
    return captions;
  }

  std::vector<TModalResult> answers;
  // Run while box n is up, as messages that the box's own loop dispatches.
  std::vector<std::function<void()>> whileShown;
  std::vector<TMessageBoxRequest> requests;
};

// Qt Test's main, but with the toolkit connected as the program connects it, so that its
// last net for failures (the toolkit application's notify) is there too.
#define LARKSPUR_TOOLKIT_TEST_MAIN(TestClass)     \
  int main(int argc, char** argv) {               \
    const TToolkitConnection toolkit(#TestClass); \
    RegisterClasses<TButton>();                   \
    TestClass test;                               \
    return QTest::qExec(&test, argc, argv);       \
  }
