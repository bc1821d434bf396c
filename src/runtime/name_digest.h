#pragma once

#include <string>
#include <string_view>

// A digest of a name that no other name shares, however the names are chosen: SHA-256, written as
// 52 digits of base 32 (0-9 and a-v), so that it fits beside a readable start of the name within
// the 255 bytes a file name may have. Hidden files of a save carry it for names too long to be
// carried whole (hidden_names.cpp).
inline constexpr std::size_t kNameDigestDigits = 52;
std::string NameDigest(std::string_view name);
