/*
 * Hands a description's value to a setter in the type it asks for. The kind is checked before the
 * stored number or text is used, and a mismatch ends in Refuse.
 */
#include "components/foundation/property_value.h"

#include <limits>

#include "runtime/exceptions.h"

void TPropertyValue::Refuse() {
  throw Exception("Invalid property value");
}

void TPropertyValue::Expect(TKind kind) const {
  if (kind_ != kind)
    Refuse();
}

int TPropertyValue::AsInteger() const {
  Expect(TKind::Integer);
  // Compared before narrowing: 2147483648 is refused instead of wrapping to a negative int.
  if (integer_ < std::numeric_limits<int>::min() || integer_ > std::numeric_limits<int>::max())
    Refuse();
  return static_cast<int>(integer_);
}

const std::string& TPropertyValue::AsString() const {
  Expect(TKind::String);
  return text_;
}

bool TPropertyValue::AsBoolean() const {
  static constexpr TIdentifierValue<bool> kBooleans[] = {{"True", true}, {"False", false}};
  return AsEnum(kBooleans);
}

const std::string& TPropertyValue::AsIdentifier() const {
  Expect(TKind::Identifier);
  return text_;
}

TNotifyEvent TPropertyValue::AsEvent() const {
  Expect(TKind::Identifier);
  // Handler names need the root given to SetMethodRoot; unknown names are left to its MethodEvent.
  if (root_ == nullptr)
    Refuse();
  return root_->MethodEvent(text_);
}
