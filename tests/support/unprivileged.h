#pragma once

#include <unistd.h>

#include <stdexcept>

// Permission checks do not apply to root, and the tests often run as root in containers.
// While an object of this class lives, file access is checked as the user "nobody" instead;
// for any other user it changes nothing. The real user stays root, so the effective one can
// be taken back.
class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;

  Unprivileged() : wasRoot_(::geteuid() == 0) {
    if (wasRoot_ && ::seteuid(kNobody) != 0) {
      throw std::runtime_error("seteuid(nobody) failed");
    }
  }
  ~Unprivileged() {
    if (wasRoot_) {
      [[maybe_unused]] const int ignored = ::seteuid(0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool wasRoot_;
};
