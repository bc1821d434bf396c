#pragma once

#include <string_view>

#include "components/foundation/object.h"

class TComponent;
class TForm;

// A form's published field: the member that refers to the component of the same name once
// the window description has been read.
struct TPublishedField {
  std::string_view Name;
  // Stores the component in the field; false when it is not of the field's class.
  bool (*Assign)(TForm& form, TComponent* component);
  bool (*Assigned)(const TForm& form);
};

// A form's published method: a handler that window descriptions bind to events by name.
struct TPublishedMethod {
  std::string_view Name;
  void (*Invoke)(TForm& form, TObject* Sender);
};

namespace published_detail {
template <class T>
struct MemberOf;
template <class Class, class Member>
struct MemberOf<Member Class::*> {
  using Owner = Class;
  using Type = Member;
};
}  // namespace published_detail

// PublishedField<&TForm1::BSave>("BSave"): a table entry for a field of a form class.
template <auto Field>
constexpr TPublishedField PublishedField(std::string_view name) {
  using Form = typename published_detail::MemberOf<decltype(Field)>::Owner;
  using Pointer = typename published_detail::MemberOf<decltype(Field)>::Type;
  return {name,
          [](TForm& form, TComponent* component) {
            auto* typed = dynamic_cast<Pointer>(component);
            if (typed == nullptr)
              return false;
            static_cast<Form&>(form).*Field = typed;
            return true;
          },
          [](const TForm& form) { return static_cast<const Form&>(form).*Field != nullptr; }};
}

// PublishedMethod<&TForm1::BSaveOnClick>("BSaveOnClick"): a table entry for a handler.
template <auto Method>
constexpr TPublishedMethod PublishedMethod(std::string_view name) {
  using Form = typename published_detail::MemberOf<decltype(Method)>::Owner;
  return {name, [](TForm& form, TObject* Sender) { (static_cast<Form&>(form).*Method)(Sender); }};
}

// Both take the member's own name, so that the table cannot disagree with the class.
#define LARKSPUR_PUBLISHED_FIELD(Form, Field) PublishedField<&Form::Field>(#Field)
#define LARKSPUR_PUBLISHED_METHOD(Form, Method) PublishedMethod<&Form::Method>(#Method)
