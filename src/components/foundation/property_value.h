#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/foundation/object.h"
#include "components/foundation/published_members.h"

// One entry of a table of the identifiers that a property of enumeration type takes.
template <class E>
struct TIdentifierValue {
  std::string_view Name;
  E Value;
};

// One value of a window description as it was written: a whole number, a quoted text or an
// identifier (True, False, an enumeration value or a handler name). A property setter asks
// for the kind it needs; a value of another kind throws Exception.
class TPropertyValue {
 public:
  enum class TKind { Integer, String, Identifier };

  static TPropertyValue Integer(std::int64_t value) { return {TKind::Integer, value, {}}; }
  static TPropertyValue String(std::string text) { return {TKind::String, 0, std::move(text)}; }
  static TPropertyValue Identifier(std::string_view name) {
    return {TKind::Identifier, 0, std::string(name)};
  }

  TKind Kind() const { return kind_; }

  // The value as an int; out-of-range numbers are refused rather than cut.
  int AsInteger() const;
  const std::string& AsString() const;
  bool AsBoolean() const;
  const std::string& AsIdentifier() const;
  // The value of the identifier in a table of the names an enumeration takes; an identifier
  // that the table does not list is refused.
  template <class E, std::size_t N>
  E AsEnum(const TIdentifierValue<E> (&names)[N]) const;
  // The handler of that name among the published methods of the form being read.
  TNotifyEvent AsEvent() const;

  // Set by the reader: the object whose published methods handler names refer to.
  void SetMethodRoot(TPublishedMembers* root) { root_ = root; }

  // Throws the failure of a value that does not suit its property.
  [[noreturn]] static void Refuse();

 private:
  TPropertyValue(TKind kind, std::int64_t integer, std::string text)
      : kind_(kind), integer_(integer), text_(std::move(text)) {}

  void Expect(TKind kind) const;

  TKind kind_;
  std::int64_t integer_;
  std::string text_;
  TPublishedMembers* root_ = nullptr;
};

template <class E, std::size_t N>
E TPropertyValue::AsEnum(const TIdentifierValue<E> (&names)[N]) const {
  const std::string& name = AsIdentifier();
  for (const TIdentifierValue<E>& entry : names) {
    if (entry.Name == name)
      return entry.Value;
  }
  Refuse();
}
