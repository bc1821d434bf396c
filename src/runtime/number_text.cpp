#include "runtime/number_text.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/exceptions.h"
#include "runtime/utf8_text.h"

namespace {

std::atomic<char> decimalSeparator{'.'};

constexpr std::string_view kIllegalFloatTail = "' is not a legal floating point value";
constexpr std::string_view kCutMark = "...";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Adds one unit of the last digit to a decimal text such as "-0.0099", carrying over the
// separator and growing a digit in front when needed ("9.99" becomes "10.00").
void IncrementLastDigit(std::string& text) {
  for (std::size_t i = text.size(); i-- > 0;) {
    if (!IsDigit(text[i])) {
      continue;
    }
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  const std::size_t first = (!text.empty() && text[0] == '-') ? 1 : 0;
  text.insert(text.begin() + static_cast<std::ptrdiff_t>(first), '1');
}

std::string ToFixed(double value, int digits) {
  // Up to 309 integer digits, a sign, a point and 18 decimals.
  std::array<char, 340> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, digits);
  return std::string(buffer.data(), result.ptr);
}

// A value lies exactly halfway between two texts of `digits` decimals only when it has at most
// digits + 1 binary fraction digits; its decimal expansion then ends at decimal digits + 1,
// which must be a 5. std::to_chars breaks such ties towards the even digit, which is not what
// this program writes.
bool IsHalfway(double value, int digits, const std::string& oneMoreDigit) {
  const double magnitude = std::fabs(value);
  if (magnitude >= 9007199254740992.0) {  // 2^53: every larger double is a whole number
    return false;
  }
  const double scaled = std::ldexp(magnitude, digits + 1);
  return scaled == std::trunc(scaled) && oneMoreDigit.back() == '5';
}

bool IsAllZero(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// Which way a token lies outside the range of a double: true when its magnitude is too large,
// false when too small. Only called for tokens that from_chars has found out of range, whose
// decimal exponent is therefore far from zero either way.
bool IsTooLarge(std::string_view integerDigits, std::string_view fractionDigits,
                std::string_view exponentText) {
  std::int64_t exponent = 0;
  bool negativeExponent = false;
  for (char c : exponentText) {
    if (c == '-') {
      negativeExponent = true;
    } else if (IsDigit(c)) {
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    }
  }
  if (negativeExponent) {
    exponent = -exponent;
  }
  const std::size_t leadingZeros = integerDigits.find_first_not_of('0');
  if (leadingZeros != std::string_view::npos) {
    const auto significant = static_cast<std::int64_t>(integerDigits.size() - leadingZeros);
    return exponent + significant - 1 > 0;
  }
  const std::size_t fractionZeros = fractionDigits.find_first_not_of('0');
  return exponent - static_cast<std::int64_t>(fractionZeros) - 1 > 0;
}

[[noreturn]] __attribute__((noinline)) void ThrowIllegalFloat(std::string_view token) {
  throw EConvertError(IllegalFloatMessage(token));
}

}  // namespace

char GetDecimalSeparator() {
  return decimalSeparator.load(std::memory_order_relaxed);
}

void SetDecimalSeparator(char separator) {
  decimalSeparator.store(separator, std::memory_order_relaxed);
}

std::string FloatToStrFixed(double value, int digits) {
  return FloatToStrFixed(value, digits, GetDecimalSeparator());
}

std::string FloatToStrFixed(double value, int digits, char separator) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value > 0 ? "INF" : "-INF";
  }
  digits = std::clamp(digits, 0, 18);

  std::string text;
  const std::string oneMoreDigit = ToFixed(value, digits + 1);
  if (IsHalfway(value, digits, oneMoreDigit)) {
    text = oneMoreDigit.substr(0, oneMoreDigit.size() - 1);
    if (digits == 0) {
      text.pop_back();  // the point that to_chars wrote before the one extra digit
    }
    IncrementLastDigit(text);
  } else {
    text = ToFixed(value, digits);
  }

  if (text[0] == '-' && IsAllZero(text)) {
    text.erase(0, 1);
  }
  if (separator != '.') {
    std::replace(text.begin(), text.end(), '.', separator);
  }
  return text;
}

double StrToFloat(std::string_view token) {
  return StrToFloat(token, GetDecimalSeparator());
}

double StrToFloat(std::string_view token, char separator) {
  const std::size_t size = token.size();
  std::size_t i = 0;

  while (i < size && token[i] == ' ') {
    ++i;
  }
  bool negative = false;
  const bool hasSign = i < size && (token[i] == '+' || token[i] == '-');
  if (hasSign) {
    negative = token[i] == '-';
    ++i;
  }
  // Empty, only blanks, or a sign with nothing after it.
  if (i == size) {
    ThrowIllegalFloat(token);
  }

  const std::size_t mantissaStart = i;
  while (i < size && IsDigit(token[i])) {
    ++i;
  }
  const std::string_view integerDigits = token.substr(mantissaStart, i - mantissaStart);
  std::string_view fractionDigits;
  std::size_t separatorAt = std::string_view::npos;
  if (i < size && token[i] == separator) {
    separatorAt = i++;
    const std::size_t fractionStart = i;
    while (i < size && IsDigit(token[i])) {
      ++i;
    }
    fractionDigits = token.substr(fractionStart, i - fractionStart);
  }
  const std::size_t exponentStart = i;
  if (i < size && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < size && (token[i] == '+' || token[i] == '-')) {
      ++i;
    }
    const std::size_t exponentDigits = i;
    while (i < size && IsDigit(token[i])) {
      ++i;
    }
    if (i == exponentDigits) {
      ThrowIllegalFloat(token);
    }
  }
  if (i != size) {
    ThrowIllegalFloat(token);
  }

  // Both digit groups empty: the exponent scales nothing.
  if (integerDigits.empty() && fractionDigits.empty()) {
    return negative ? -0.0 : 0.0;
  }

  // from_chars knows only "." as the separator; it takes no "+" and no blanks, which is why
  // the grammar was checked above and only the part after the sign is handed over.
  std::string_view number = token.substr(mantissaStart);
  std::string replaced;
  if (separator != '.' && separatorAt != std::string_view::npos) {
    replaced.assign(number);
    replaced[separatorAt - mantissaStart] = '.';
    number = replaced;
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    value = IsTooLarge(integerDigits, fractionDigits, token.substr(exponentStart))
                ? std::numeric_limits<double>::infinity()
                : 0.0;
  } else if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
    ThrowIllegalFloat(token);  // not expected after the check above; refuse rather than guess
  }
  return negative ? -value : value;
}

std::string IllegalFloatMessage(std::string_view token) {
  std::string message;
  message.reserve(Exception::MaxMessageLength);
  message += '\'';
  const std::size_t room = Exception::MaxMessageLength - 1 - kIllegalFloatTail.size();
  if (token.size() <= room) {
    message += token;
  } else {
    message += token.substr(0, Utf8CutAtOrBefore(token, room - kCutMark.size()));
    message += kCutMark;
  }
  message += kIllegalFloatTail;
  return message;
}
