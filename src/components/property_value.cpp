/*
 * Hands out a property value as the type a setter asks for, throwing the same exception when the
 * kind or the content does not fit. Booleans and events are both stored as identifiers and told
 * apart only by the accessor called.
 */
#include "components/property_value.h"

#include <limits>

#include "components/form.h"
#include "runtime/exceptions.h"

void TPropertyValue::Expect(TKind kind) const {
  if (kind_ != kind)
    throw Exception("Invalid property value");
}

int TPropertyValue::AsInteger() const {
  Expect(TKind::Integer);
  // Checked before the cast, which would otherwise silently change a number outside int's range.
  if (integer_ < std::numeric_limits<int>::min() || integer_ > std::numeric_limits<int>::max()) {
    throw Exception("Invalid property value");
  }
  return static_cast<int>(integer_);
}

const std::string& TPropertyValue::AsString() const {
  Expect(TKind::String);
  return text_;
}

bool TPropertyValue::AsBoolean() const {
  Expect(TKind::Identifier);
  // The match is exact: "true" in lower case throws.
  if (text_ == "True")
    return true;
  if (text_ == "False")
    return false;
  throw Exception("Invalid property value");
}

const std::string& TPropertyValue::AsIdentifier() const {
  Expect(TKind::Identifier);
  return text_;
}

TNotifyEvent TPropertyValue::AsEvent() const {
  Expect(TKind::Identifier);
  // Without a root there is no object to look the method name up in.
  if (root_ == nullptr)
    throw Exception("Invalid property value");
  return root_->MethodEvent(text_);
}
