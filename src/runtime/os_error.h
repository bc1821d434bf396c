#pragma once

#include <string>

// The system's English description of an errno value ("No space left on device"), the same
// under every locale, so that messages do not change language halfway through a sentence.
std::string OsErrorText(int errorNumber);

// The reason given when a path names something other than a regular file, such as a device or
// a pipe, which the program neither reads nor replaces.
inline constexpr const char* kNotARegularFile = "Not a regular file";
