// Checks the number token reader against independent references: a regular expression of the
// token grammar decides acceptance, and the C library's strtod in the "C" locale gives the
// value of an accepted token. Formatting an accepted finite value with nine decimals must
// give text that reads back within half a unit of the ninth decimal.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "runtime/exceptions.h"
#include "runtime/number_text.h"

namespace {

[[noreturn]] void Fail(const char* why, const std::string& token) {
  std::fprintf(stderr, "fuzz check failed: %s for token [%s]\n", why, token.c_str());
  std::abort();
}

bool MatchesGrammar(const std::string& token) {
  static const std::regex grammar(R"( *[+-]?[0-9]*(\.[0-9]*)?([eE][+-]?[0-9]+)?)");
  static const std::regex emptyOrBareSign(R"( *[+-]?)");
  return std::regex_match(token, grammar) && !std::regex_match(token, emptyOrBareSign);
}

double ReferenceValue(const std::string& token) {
  const bool negative = token.find('-') < token.find_first_of("eE");
  if (token.find_first_of("0123456789") >= token.find_first_of("eE")) {
    return negative ? -0.0 : 0.0;  // no mantissa digits: zero whatever the exponent
  }
  return std::strtod(token.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 400) {
    return 0;
  }
  const std::string token(reinterpret_cast<const char*>(data), size);
  if (token.find('\0') != std::string::npos) {
    // strtod stops at a NUL; the reader must refuse the token all the same.
    try {
      StrToFloat(token);
      Fail("token with NUL accepted", token);
    } catch (const EConvertError&) {
    }
    return 0;
  }
  double value = 0;
  try {
    value = StrToFloat(token);
  } catch (const EConvertError& e) {
    if (MatchesGrammar(token)) {
      Fail("grammatical token refused", token);
    }
    if (e.Message() != IllegalFloatMessage(token) || e.Message().size() > 255) {
      Fail("wrong message", token);
    }
    return 0;
  }
  if (!MatchesGrammar(token)) {
    Fail("ungrammatical token accepted", token);
  }
  const double reference = ReferenceValue(token);
  if (!(value == reference) || std::signbit(value) != std::signbit(reference)) {
    Fail("value differs from strtod", token);
  }
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    const double back = StrToFloat(FloatToStrFixed(value, 9));
    if (!(std::fabs(back - value) <= 5e-10 * (1 + 1e-6) + std::fabs(value) * 1e-15)) {
      Fail("nine-decimal text does not read back", token);
    }
  }
  return 0;
}
