#pragma once

#include <cstddef>
#include <string_view>

// Cuts in UTF-8 text that keep every character whole, for messages and names that must fit a
// number of bytes. Bytes that are not UTF-8 at all are cut where asked rather than dropped.

// The largest position up to `at` (at most the text's size) that does not fall inside a UTF-8
// character: a cut there keeps every character whole.
std::size_t Utf8CutAtOrBefore(std::string_view text, std::size_t at);

// The smallest position from `at` on (at most the text's size) that does not fall inside a
// UTF-8 character.
std::size_t Utf8CutAtOrAfter(std::string_view text, std::size_t at);
