#pragma once

#include <optional>
#include <string>

namespace bench {

// The options of a measuring tool: "--name value" pairs and "--name" switches, in any order. Any
// mistake (an unknown name, a missing value, a number out of range) prints the usage and ends
// the tool with status 2.
//
//   CommandLine line(argc, argv, usage);
//   while (line.next()) {
//     if (line.is("--runs")) runs = line.number(1, 1000);
//     else if (line.is("--verbose")) verbose = true;
//     else line.fail();
//   }
class CommandLine {
 public:
  CommandLine(int argc, char** argv, std::string usage);

  // Moves to the next option; false after the last.
  bool next();
  bool is(const char* name) const { return name_ == name; }
  // The option's value, the argument after its name.
  std::string value();
  // The value as a whole number within low..high.
  int number(long low, long high);
  [[noreturn]] void fail() const;

 private:
  int argc_;
  char** argv_;
  std::string usage_;
  int index_ = 0;
  std::string name_;
};

// A whole number within low..high, written in decimal digits and nothing else; none otherwise.
std::optional<int> wholeNumber(const std::string& text, long low, long high);

}  // namespace bench
