/*
 * Keeps the ownership tree: a component enters its owner's list when constructed and leaves it
 * when destroyed, and an owner deletes whatever its list still holds. The list holds plain
 * pointers that are deleted, so a component that its owner outlives must not have been left in it.
 */
#include "components/foundation/component.h"

#include <algorithm>

#include "runtime/exceptions.h"

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_ != nullptr)
    owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_ != nullptr)
    owner_->RemoveComponent(this);
}

void TComponent::SetName(std::string_view name) {
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Names are compared exactly; among duplicates the component created first is found.
  const auto found = std::find_if(components_.begin(), components_.end(),
                                  [name](const TComponent* c) { return c->Name() == name; });
  return found == components_.end() ? nullptr : *found;
}

void TComponent::NoComponentOf(std::string_view name, std::string_view className) const {
  throw Exception(std::string(ClassName()) + " has no " + std::string(className) + " named " +
                  std::string(name));
}

void TComponent::SetProperty(std::string_view name, const TPropertyValue&) {
  throw Exception("Property " + std::string(name) + " does not exist");
}

void TComponent::DestroyComponents() {
  // Each destructor removes its component from the list, so always take the last one.
  while (!components_.empty())
    delete components_.back();
}

void TComponent::RemoveComponent(TComponent* component) {
  // Searched from the back, because DestroyComponents deletes the last entry first. The base() of
  // a reverse iterator points one past its element, hence the step by next before erasing.
  const auto found = std::find(components_.rbegin(), components_.rend(), component);
  if (found != components_.rend())
    components_.erase(std::next(found).base());
}
