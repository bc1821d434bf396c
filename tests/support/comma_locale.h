#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

// Switches the process to a German locale, whose decimal separator is a comma, as the GUI
// toolkit does for a German user. Uses an installed locale when there is one; otherwise builds
// one with localedef into a temporary directory, since test machines rarely have any but "C".
// Restores the "C" locale at the end. Active() is false when neither way worked.
class CommaLocale {
 public:
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (TrySet(name)) {
        return;
      }
    }
    char pattern[] = "/tmp/larkspur-locale-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      return;
    }
    generated_ = pattern;
    const std::string command =
        "localedef -i de_DE -f ISO-8859-1 '" + generated_ + "/de_DE' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());  // warnings give status 1
    ::setenv("LOCPATH", generated_.c_str(), 1);
    TrySet("de_DE");
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, "C");
    if (!generated_.empty()) {
      ::unsetenv("LOCPATH");
      std::error_code ignored;
      std::filesystem::remove_all(generated_, ignored);
    }
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool Active() const { return active_; }

 private:
  bool TrySet(const char* name) {
    if (std::setlocale(LC_ALL, name) == nullptr) {
      return false;
    }
    active_ = std::string(std::localeconv()->decimal_point) == ",";
    return active_;
  }

  std::string generated_;
  bool active_ = false;
};
