#pragma once

#include <string_view>

#include "components/foundation/object.h"

class TComponent;

// What a window description refers to by name in the class it describes: the handlers that
// its events are bound to, and the fields that the components it makes are stored in. Forms
// offer it; the description reader and the property values know a form only through it.
class TPublishedMembers {
 public:
  // The handler of that name, bound to its object; throws Exception for an unknown name.
  virtual TNotifyEvent MethodEvent(std::string_view name) = 0;
  // Stores a component in the field of its name, if there is one; throws Exception when the
  // field is of another class.
  virtual void BindField(std::string_view name, TComponent* component) = 0;

 protected:
  TPublishedMembers() = default;
  TPublishedMembers(const TPublishedMembers&) = default;
  TPublishedMembers& operator=(const TPublishedMembers&) = default;
  ~TPublishedMembers() = default;
};
