#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bench {

// A connection to sway's IPC socket (SWAYSOCK): its commands, and the events it sends to a
// client that subscribes to them. Messages are "i3-ipc", a length, a type and a JSON payload.
class SwayIpc {
 public:
  // Connects to the socket SWAYSOCK names; dies if it cannot.
  SwayIpc();
  ~SwayIpc();
  SwayIpc(const SwayIpc&) = delete;
  SwayIpc& operator=(const SwayIpc&) = delete;

  // Runs a command (as swaymsg would); true if sway says it succeeded, for every command of the
  // line. A command with criteria ("[pid=12] focus") fails while no window matches.
  bool command(const std::string& line);
  // Subscribes to events ("[\"window\"]"); the connection then carries those events alone, so a
  // tool takes one connection for its commands and another for its events.
  void subscribe(const std::string& events);
  // The next event's payload, if one comes within `timeoutMs`.
  std::optional<std::string> nextEvent(double timeoutMs);
  int fd() const { return fd_; }

 private:
  void send(uint32_t type, const std::string& payload);
  // The next message's type and payload; dies if the connection breaks.
  std::pair<uint32_t, std::string> receive();

  int fd_ = -1;
};

// A whole number named `key` in a JSON text ("pid": 123), the first one; none if there is none.
// Enough for sway's window events, whose container holds one "pid".
std::optional<long> jsonNumber(const std::string& json, const std::string& key);
// Whether a JSON text holds `"key": "value"` (string value).
bool jsonHas(const std::string& json, const std::string& key, const std::string& value);

}  // namespace bench
