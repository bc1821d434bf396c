#pragma once

#include <unistd.h>

// Permission checks do not apply to root, and the tests often run as root in containers.
// While an object of this class lives, file access is checked as the user "nobody" instead;
// for any other user it changes nothing. The real user stays root, so the effective one can
// be taken back. Where root cannot become "nobody" (a user namespace without that user),
// Enforced() is false and cases that need permission checks are passed over.
class Unprivileged {
 public:
  static constexpr uid_t kNobody = 65534;

  Unprivileged() : switched_(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
  ~Unprivileged() {
    if (switched_) {
      [[maybe_unused]] const int ignored = ::seteuid(0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

  static bool Enforced() { return ::geteuid() != 0; }

 private:
  bool switched_;
};
