#pragma once

#include <string>
#include <vector>

#include "components/controls/button.h"
#include "components/controls/group_box.h"
#include "components/forms/form.h"

// A small form whose description each test writes itself: a group box Group1 holding a
// button Button1, and two handlers that record how they were called.
class TTestForm : public TForm {
 public:
  static constexpr std::string_view ClassNameOf = "TTestForm";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {}
  TTestForm(std::string description) : TForm(nullptr), description_(std::move(description)) {}

  TGroupBox* Group1 = nullptr;
  TButton* Button1 = nullptr;

  void FormCreate(TObject* Sender) { created.push_back(Sender); }
  void Button1Click(TObject* Sender) { clicked.push_back(Sender); }

  std::vector<TObject*> created;
  std::vector<TObject*> clicked;

  // The smallest description that binds both fields.
  static std::string Minimal() {
    return "object Form: TTestForm\n"
           "  object Group1: TGroupBox\n"
           "    object Button1: TButton\n"
           "    end\n"
           "  end\n"
           "end\n";
  }

 protected:
  std::string_view Description() const override { return description_; }
  std::span<const TPublishedField> PublishedFields() const override {
    static const TPublishedField fields[] = {
        LARKSPUR_PUBLISHED_FIELD(TTestForm, Group1),
        LARKSPUR_PUBLISHED_FIELD(TTestForm, Button1),
    };
    return fields;
  }
  std::span<const TPublishedMethod> PublishedMethods() const override {
    static const TPublishedMethod methods[] = {
        LARKSPUR_PUBLISHED_METHOD(TTestForm, FormCreate),
        LARKSPUR_PUBLISHED_METHOD(TTestForm, Button1Click),
    };
    return methods;
  }

 private:
  std::string description_ = Minimal();
};
