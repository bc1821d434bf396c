#pragma once

#include <concepts>
#include <initializer_list>
#include <string_view>

class TComponent;
class TWinControl;

// What a window description needs to know of a component class: its name and how to make one.
struct TComponentClass {
  std::string_view ClassName;
  TComponent* (*Create)(TComponent* AOwner, TWinControl* AParent);
};

// The entry of a component class T, which names itself in T::ClassNameOf. Visual classes
// are made inside their parent; forms and non-visual components take an owner only.
template <class T>
constexpr TComponentClass ClassOf() {
  return {T::ClassNameOf, [](TComponent* AOwner, TWinControl* AParent) -> TComponent* {
            if constexpr (std::constructible_from<T, TComponent*, TWinControl*>) {
              return new T(AOwner, AParent);
            } else {
              return new T(AOwner);
            }
          }};
}

// Adds classes to the list that window descriptions are built from, in the order given.
// A class whose name is already listed is left as it was.
void RegisterClasses(std::initializer_list<TComponentClass> classes);

template <class... T>
void RegisterClasses() {
  RegisterClasses({ClassOf<T>()...});
}

// The registered class of that name, or nullptr.
const TComponentClass* FindClass(std::string_view className);
