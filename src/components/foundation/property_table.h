#pragma once

#include <QString>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "components/foundation/property_value.h"

// The stored properties of a component class are declared as a table: one entry per property
// with its name in window descriptions and how a value is set. A class's SetProperty looks in
// its own table and hands names it does not list to its base class, e.g.
//
//   constexpr TProperty<TButton> kButtonProperties[] = {
//       CaptionProperty<TButton>(),
//       {"OnClick", [](TButton& button, const TPropertyValue& value) {
//          button.OnClick = value.AsEvent();
//        }},
//   };
template <class T>
struct TProperty {
  std::string_view Name;
  void (*Set)(T& component, const TPropertyValue& value);
};

// Sets the property of that name from the table; false when the table does not list it.
template <class T, std::size_t N>
bool SetListedProperty(const TProperty<T> (&table)[N], T& component, std::string_view name,
                       const TPropertyValue& value) {
  for (const TProperty<T>& property : table) {
    if (property.Name == name) {
      property.Set(component, value);
      return true;
    }
  }
  return false;
}

namespace property_detail {

template <class Setter>
struct SetterOf;
template <class Class, class Argument>
struct SetterOf<void (Class::*)(Argument)> {
  using Owner = Class;
  using Value = std::remove_cvref_t<Argument>;
};

template <class Value>
Value ValueAs(const TPropertyValue& value) {
  if constexpr (std::is_same_v<Value, int>) {
    return value.AsInteger();
  } else if constexpr (std::is_same_v<Value, bool>) {
    return value.AsBoolean();
  } else {
    static_assert(std::is_same_v<Value, QString>, "a setter of int, bool or QString");
    return QString::fromStdString(value.AsString());
  }
}

}  // namespace property_detail

// Property<&TTrackBar::SetMin>("Min"): the property set through a setter of a whole number
// (int), True/False (bool) or a text (QString). The entry is for the setter's class unless
// another one (a class derived from it) is named: Property<&TControl::SetWidth, TForm>(...).
template <auto Setter, class T = typename property_detail::SetterOf<decltype(Setter)>::Owner>
constexpr TProperty<T> Property(std::string_view name) {
  using Value = typename property_detail::SetterOf<decltype(Setter)>::Value;
  return {name, [](T& component, const TPropertyValue& value) {
            (component.*Setter)(property_detail::ValueAs<Value>(value));
          }};
}

// The caption of the classes that show one: a text.
template <class T>
constexpr TProperty<T> CaptionProperty() {
  return Property<&T::SetCaption, T>("Caption");
}
