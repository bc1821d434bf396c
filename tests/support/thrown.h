#pragma once

#include <concepts>
#include <optional>
#include <string>

// The message of the failure of class E that `action` raises, or nothing when it raises none.
// A failure of another class is not caught. The message is Message() for the program's own
// failures and what() for others.
template <class E, std::invocable Action>
std::optional<std::string> ThrownMessage(Action&& action) {
  try {
    action();
  } catch (const E& e) {
    if constexpr (requires { e.Message(); })
      return std::string(e.Message());
    else
      return std::string(e.what());
  }
  return std::nullopt;
}

// EXPECT_THROW_MSG(statement, E, message): the statement raises a failure of class E with
// exactly that message (GoogleTest).
#define EXPECT_THROW_MSG(statement, E, message)               \
  EXPECT_EQ(ThrownMessage<E>([&] { statement; }),             \
            std::optional<std::string>(std::string(message))) \
      << #statement
