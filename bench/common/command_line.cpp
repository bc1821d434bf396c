/*
 * Walks the arguments with one index that both next() and value() advance, so an option's value
 * can be taken only once, right after its name has matched.
 */
#include "common/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace bench {

CommandLine::CommandLine(int argc, char** argv, std::string usage)
    : argc_(argc), argv_(argv), usage_(std::move(usage)) {}

bool CommandLine::next() {
  if (++index_ >= argc_)
    return false;
  name_ = argv_[index_];
  return true;
}

std::string CommandLine::value() {
  if (index_ + 1 >= argc_)
    fail();
  return argv_[++index_];
}

int CommandLine::number(long low, long high) {
  const std::optional<int> number = wholeNumber(value(), low, high);
  if (!number)
    fail();
  return *number;
}

void CommandLine::fail() const {
  std::fputs(usage_.c_str(), stderr);
  std::exit(2);
}

std::optional<int> wholeNumber(const std::string& text, long low, long high) {
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // An empty text would pass the end test and read as 0, hence its own check; "12x" leaves `end`
  // at the x.
  if (text.empty() || *end != '\0' || number < low || number > high)
    return std::nullopt;
  return static_cast<int>(number);
}

}  // namespace bench
