#pragma once

#include <string>
#include <string_view>

// Number text of the program's files and controls. The decimal separator is the program's own
// setting, never the process locale: the GUI toolkit sets the C locale from the user's
// environment, and the equalizer file must read and write the same text under every locale.
// Only std::to_chars and std::from_chars are used, which ignore the locale.

// The separator between the integer and the fractional digits. It starts as ".".
char GetDecimalSeparator();
void SetDecimalSeparator(char separator);

// Fixed-point text with `digits` decimals (0..18): no exponent, no grouping, a "-" for negative
// values, and a single "0" before the separator for values below one. Rounding works on the
// exact binary value: a remainder of half a unit of the last decimal or more rounds the
// magnitude up (0.0009765625 gives 0.000976563 with nine decimals). A value that rounds to zero
// has no sign. Infinities and not-a-number give "INF", "-INF" and "NAN".
std::string FloatToStrFixed(double value, int digits);
// The same with the separator given: for files, whose text must not depend on the setting.
std::string FloatToStrFixed(double value, int digits, char separator);

// Reads a number token. Accepted, in this order: any number of blanks, an optional "+" or "-",
// decimal digits (possibly none), optionally the separator followed by digits (possibly none),
// optionally "e" or "E" with an optional sign and at least one digit, and nothing else. Empty
// digit groups read as zero ("." and "-." are zero). A token that is empty, only blanks, or ends
// right after its sign fails, as does anything else that breaks the rules above.
//
// A value beyond the range of a double gives an infinity of its sign; one below the smallest
// subnormal gives zero. Throws EConvertError "'<token>' is not a legal floating point value".
double StrToFloat(std::string_view token);
double StrToFloat(std::string_view token, char separator);

// The message of the failure above. A token too long for the 255 characters of a message is
// cut and marked with "..." before its closing quote, so that the quote and the explanation are
// always there.
std::string IllegalFloatMessage(std::string_view token);
