#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "components/foundation/object.h"

class TPropertyValue;

// A named part of a window that its owner destroys. The owner keeps its components in the
// order of their creation; destroying the owner destroys them last-created first, while the
// owner is still whole, so that no component outlives the form that refers to it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  virtual void SetName(std::string_view name);

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const {
    return components_.at(static_cast<std::size_t>(index));
  }
  // The owned component of that name, or nullptr.
  TComponent* FindComponent(std::string_view name) const;
  // The owned component of that name, which must be of class T; throws Exception otherwise.
  template <class T>
  T& ComponentOf(std::string_view name) const;

  // True while the component's stored properties are being read; setters that depend on
  // other properties wait for Loaded().
  bool Loading() const { return loading_; }
  void BeginLoading() { loading_ = true; }
  // Called once after the whole window description has been read.
  virtual void Loaded() { loading_ = false; }

  // Sets a stored property by its name as it appears in a window description. Throws
  // Exception when the class has no such property or the value does not suit it.
  virtual void SetProperty(std::string_view name, const TPropertyValue& value);

 protected:
  // Destroys every owned component, last-created first. Classes whose toolkit part would
  // otherwise delete child widgets before this base is destroyed call it in their destructor.
  void DestroyComponents();

 private:
  [[noreturn]] void NoComponentOf(std::string_view name, std::string_view className) const;
  void InsertComponent(TComponent* component) { components_.push_back(component); }
  void RemoveComponent(TComponent* component);

  std::string name_;
  TComponent* owner_;
  std::vector<TComponent*> components_;
  bool loading_ = false;
};

template <class T>
T& TComponent::ComponentOf(std::string_view name) const {
  auto* component = dynamic_cast<T*>(FindComponent(name));
  if (component == nullptr)
    NoComponentOf(name, T::ClassNameOf);
  return *component;
}
