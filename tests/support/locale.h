#pragma once

#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Locales for the tests that show what the user's national settings change and what they must
// not change. Test machines rarely have any locale but C, so a missing one is compiled with
// localedef into a folder that LOCPATH points to: once for the whole build by the test
// german_locale, whose folder the tests learn from LARKSPUR_TEST_LOCALES, or, for a test run on
// its own outside CTest, into a temporary folder.

// A German locale (decimal comma) that the process and the programs it starts can load: an
// installed one, the build's compiled one, or one compiled for the object's lifetime. Name() is
// empty when none of these worked.
class GermanLocale {
 public:
  GermanLocale() {
    for (const char* candidate : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (Loads(candidate)) {
        name_ = candidate;
        return;
      }
    }
    // LOCPATH is set only while the object lives: it hides every installed locale, C.UTF-8
    // included, from the rest of the test.
    if (const char* built = std::getenv("LARKSPUR_TEST_LOCALES")) {
      SetLocpath(built);
      if (Loads("de_DE.UTF-8")) {
        name_ = "de_DE.UTF-8";
        return;
      }
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "larkspur-locale-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      return;
    folder_ = pattern;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings give status 1
    SetLocpath(folder_.c_str());
    if (Loads("de_DE.UTF-8"))
      name_ = "de_DE.UTF-8";
  }
  ~GermanLocale() {
    if (locpathSet_)
      ::unsetenv("LOCPATH");
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  const std::string& Name() const { return name_; }

 private:
  void SetLocpath(const char* folder) {
    ::setenv("LOCPATH", folder, 1);
    locpathSet_ = true;
  }
  // The C library loses memory in newlocale() when LOCPATH is set, so setlocale() it is.
  static bool Loads(const char* name) {
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const bool loaded = std::setlocale(LC_NUMERIC, name) != nullptr;
    std::setlocale(LC_NUMERIC, previous.c_str());
    return loaded;
  }

  bool locpathSet_ = false;
  std::filesystem::path folder_;  // compiled for this object alone; empty if not
  std::string name_;
};

// Switches the whole process to the German locale, as the GUI toolkit does for a German user,
// and back to "C" at the end. Active() is false when no locale with a decimal comma could be
// set, and a test that relies on one should be skipped.
class CommaLocale {
 public:
  CommaLocale() {
    if (german_.Name().empty() || std::setlocale(LC_ALL, german_.Name().c_str()) == nullptr)
      return;
    active_ = std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Active() const { return active_; }

 private:
  GermanLocale german_;
  bool active_ = false;
};

// Clears the locale variables for as long as it lives, then puts back what they held.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (const char* value = std::getenv(kVariables[i]))
        saved_[i] = value;
      ::unsetenv(kVariables[i]);
    }
  }
  ~LocaleEnvironment() {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i])
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(kVariables[i]);
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

  // Sets a variable; an empty value leaves it unset.
  static void Set(const char* variable, const std::string& value) {
    if (!value.empty())
      ::setenv(variable, value.c_str(), 1);
  }

 private:
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  std::optional<std::string> saved_[std::size(kVariables)];
};
