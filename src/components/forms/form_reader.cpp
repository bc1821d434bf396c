/*
 * Parses a window description in one forward pass and applies each property as soon as it is read,
 * without building a tree first. ReadBody and ReadChild call each other, one level of recursion
 * for each nested object, while the small readers below them consume the text through the shared
 * position pos_. New components are collected in created_ because their Loaded() has to wait until
 * the whole text has been accepted. A failure leaves as an exception, and nothing here undoes what
 * was created by then.
 */
#include "components/forms/form_reader.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

#include "components/forms/class_registry.h"
#include "components/foundation/control.h"
#include "components/foundation/property_value.h"
#include "components/foundation/published_members.h"
#include "runtime/exceptions.h"

namespace {

class TDescriptionReader {
 public:
  TDescriptionReader(TWinControl& root, TPublishedMembers& members, std::string_view text)
      : root_(root), members_(members), text_(text) {}

  void ReadRoot() {
    ExpectWord("object");
    const std::string_view name = ReadWord();
    ExpectSymbol(':');
    const std::string_view className = ReadWord();
    if (className != root_.ClassName()) {
      Fail("the description is of " + std::string(className) + ", not of " +
           std::string(root_.ClassName()));
    }
    root_.SetName(name);
    // Loading starts before the first property: TForm::ApplyBounds returns early while Loading()
    // holds, so a half-read set of bounds does not move the window.
    root_.BeginLoading();
    ReadBody(root_, &root_);
    SkipSpace();
    if (pos_ != text_.size())
      Fail("text after the final end");
    // Creation order puts a container before the controls inside it. The form follows last, as its
    // Loaded() sets the tab order over finished controls.
    for (TComponent* component : created_)
      component->Loaded();
    root_.Loaded();
  }

 private:
  // Properties and inner objects up to the matching "end".
  void ReadBody(TComponent& component, TWinControl* container) {
    for (;;) {
      const std::string_view word = ReadWord();
      if (word == "end")
        return;
      if (word == "object") {
        ReadChild(component, container);
        continue;
      }
      ExpectSymbol('=');
      TPropertyValue value = ReadValue();
      // Set on every value, since the reader cannot tell which properties are events that will
      // look up a method by name.
      value.SetMethodRoot(&members_);
      try {
        component.SetProperty(word, value);
      } catch (const Exception& e) {
        // Adds the component and property, such as BSave.Left, to the message. ReadChild is called
        // outside this try, so an error in an inner object is not wrapped again at each outer
        // level.
        throw Exception("Error reading " + component.Name() + "." + std::string(word) + ": " +
                        e.Message());
      }
    }
  }

  void ReadChild(const TComponent& holder, TWinControl* container) {
    const std::string_view name = ReadWord();
    ExpectSymbol(':');
    const std::string_view className = ReadWord();
    // The container is null when the enclosing component is not a TWinControl (see the cast
    // below); this is checked before anything is created.
    if (container == nullptr)
      Fail(holder.Name() + " cannot hold " + std::string(name));
    if (root_.FindComponent(name) != nullptr) {
      Fail("a component named " + std::string(name) + " already exists");
    }
    const TComponentClass* componentClass = FindClass(className);
    if (componentClass == nullptr)
      Fail("class " + std::string(className) + " not found");

    TComponent* component = componentClass->Create(&root_, container);
    component->SetName(name);
    component->BeginLoading();
    created_.push_back(component);
    // The form ignores a name it has no published field for, but throws if the field is of another
    // class.
    members_.BindField(name, component);
    ReadBody(*component, dynamic_cast<TWinControl*>(component));
  }

  TPropertyValue ReadValue() {
    SkipSpace();
    if (pos_ >= text_.size())
      Fail("value expected");
    const char c = text_[pos_];
    if (c == '\'')
      return TPropertyValue::String(ReadQuoted());
    if (c == '-' || c == '+' || IsDigit(c))
      return TPropertyValue::Integer(ReadInteger());
    return TPropertyValue::Identifier(ReadWord());
  }

  std::int64_t ReadInteger() {
    const std::size_t start = pos_;
    if (text_[pos_] == '+')
      ++pos_;  // from_chars takes a minus sign only
    // A second sign has to be caught here: in "+-5" from_chars would start at the minus and accept
    // -5.
    if (text_[start] == '+' && (pos_ >= text_.size() || !IsDigit(text_[pos_]))) {
      Fail("invalid number");
    }
    std::int64_t value = 0;
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The number must end where the word ends: "12px" stops at p and "1.5" at the dot, which
    // counts as a word character, so both fail. A value beyond 64 bits fails through error.
    if (error != std::errc() || (end != last && IsWordChar(*end))) {
      pos_ = start;
      Fail("invalid number");
    }
    pos_ += static_cast<std::size_t>(end - first);
    return value;
  }

  std::string ReadQuoted() {
    std::string text;
    ++pos_;  // the opening quote
    for (;;) {
      // A text cannot span lines, so SkipSpace remains the one place that has to count them.
      if (pos_ >= text_.size() || text_[pos_] == '\n')
        Fail("unterminated text");
      const char c = text_[pos_++];
      if (c != '\'') {
        text += c;
      } else if (pos_ < text_.size() && text_[pos_] == '\'') {
        // A doubled quote is one character of the text: 'it''s' gives it's, while '' alone gives
        // an empty text.
        text += '\'';
        ++pos_;
      } else {
        return text;
      }
    }
  }

  // A name, a keyword or a dotted property name such as Font.Name.
  std::string_view ReadWord() {
    SkipSpace();
    const std::size_t start = pos_;
    if (pos_ < text_.size() &&
        (std::isalpha(static_cast<unsigned char>(text_[pos_])) != 0 || text_[pos_] == '_')) {
      while (pos_ < text_.size() && IsWordChar(text_[pos_]))
        ++pos_;
    }
    if (pos_ == start)
      Fail("name expected");
    // The result is a view into the description, not a copy, so it stays valid while later words
    // are read.
    return text_.substr(start, pos_ - start);
  }

  // GCC 12 at -O2 and above warns (-Wrestrict) inside libstdc++'s std::string operator+, at the
  // char_traits copy of the quote put before a temporary string: a known false positive of that
  // compiler, as the literal is never part of the string it is copied into. These two functions
  // are spared the warning, and only they.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  void ExpectWord(std::string_view word) {
    if (ReadWord() != word)
      Fail("'" + std::string(word) + "' expected");
  }

  void ExpectSymbol(char symbol) {
    SkipSpace();
    if (pos_ >= text_.size() || text_[pos_] != symbol) {
      Fail("'" + std::string(1, symbol) + "' expected");
    }
    ++pos_;
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
      if (text_[pos_] == '\n')
        ++line_;
      ++pos_;
    }
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw Exception("Error in the window description of " + std::string(root_.ClassName()) +
                    ", line " + std::to_string(line_) + ": " + what);
  }

  static bool IsDigit(char c) {
    return c >= '0' && c <= '9';
  }
  static bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
  }

  TWinControl& root_;
  TPublishedMembers& members_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::vector<TComponent*> created_;
};

}  // namespace

void ReadFormDescription(TWinControl& root, TPublishedMembers& members,
                         std::string_view description) {
  TDescriptionReader(root, members, description).ReadRoot();
}
