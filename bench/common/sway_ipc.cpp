/*
 * Talks to sway over its Unix socket, in blocking writes and reads of whole messages. command()
 * and subscribe() each send one message and take the next one received as its reply, without
 * looking at its type; nextEvent() waits for data first and then reads the same way. Replies are
 * searched with regular expressions, not parsed, and a broken connection ends the tool.
 */
#include "common/sway_ipc.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <regex>

#include "common/child_process.h"

namespace bench {

namespace {

constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr uint32_t kRunCommand = 0, kSubscribe = 2;

// A stream socket may hand over a message in pieces, so this reads on until `size` bytes are in; a
// size of 0 returns at once.
void readExactly(int fd, char* into, size_t size) {
  while (size > 0) {
    const ssize_t n = read(fd, into, size);
    if (n <= 0)
      die("sway's IPC connection broke");
    into += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

SwayIpc::SwayIpc() {
  const char* path = std::getenv("SWAYSOCK");
  // The path must leave room for its closing zero, or the strcpy below would run past sun_path.
  if (path == nullptr || std::strlen(path) >= sizeof(sockaddr_un::sun_path))
    die("SWAYSOCK names no socket of sway's");
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path);
  if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    die(std::string("cannot connect to sway at ") + path);
}

SwayIpc::~SwayIpc() {
  close(fd_);
}

bool SwayIpc::command(const std::string& line) {
  send(kRunCommand, line);
  const std::string reply = receive().second;
  static const std::regex succeeded("\"success\"\\s*:\\s*true"),
      failed("\"success\"\\s*:\\s*false");
  // A line of several commands gets one result for each: a reply with both a true and a false
  // matches both patterns and counts as failed.
  return std::regex_search(reply, succeeded) && !std::regex_search(reply, failed);
}

void SwayIpc::subscribe(const std::string& events) {
  send(kSubscribe, events);
  static const std::regex succeeded("\"success\"\\s*:\\s*true");
  if (!std::regex_search(receive().second, succeeded))
    die("sway refused the subscription to " + events);
}

std::optional<std::string> SwayIpc::nextEvent(double timeoutMs) {
  pollfd ready{fd_, POLLIN, 0};
  // A timeout is cut to whole milliseconds, so 0.9 does not wait at all. Errors also give no
  // event.
  if (poll(&ready, 1, static_cast<int>(timeoutMs)) <= 0)
    return std::nullopt;
  return receive().second;
}

void SwayIpc::send(uint32_t type, const std::string& payload) {
  // kMagic has no closing zero, hence the explicit size.
  std::string message(kMagic, sizeof kMagic);
  const auto length = static_cast<uint32_t>(payload.size());
  // Length and type go out in the machine's own byte order, as the protocol has it. A payload of 5
  // bytes makes a message of 6 + 4 + 4 + 5 = 19.
  message.append(reinterpret_cast<const char*>(&length), 4);
  message.append(reinterpret_cast<const char*>(&type), 4);
  message += payload;
  if (write(fd_, message.data(), message.size()) != static_cast<ssize_t>(message.size()))
    die("cannot write to sway's IPC socket");
}

std::pair<uint32_t, std::string> SwayIpc::receive() {
  char header[sizeof kMagic + 8];
  readExactly(fd_, header, sizeof header);
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
    die("sway's IPC socket sent something else than a message");
  uint32_t length = 0, type = 0;
  std::memcpy(&length, header + sizeof kMagic, 4);
  std::memcpy(&type, header + sizeof kMagic + 4, 4);
  std::string payload(length, '\0');
  readExactly(fd_, payload.data(), length);
  return {type, payload};
}

std::optional<long> jsonNumber(const std::string& json, const std::string& key) {
  // The key goes into the pattern unescaped, so it must hold no regex characters.
  const std::regex pattern("\"" + key + "\"\\s*:\\s*(-?[0-9]+)");
  std::smatch match;
  if (!std::regex_search(json, match, pattern))
    return std::nullopt;
  return std::strtol(match[1].str().c_str(), nullptr, 10);
}

bool jsonHas(const std::string& json, const std::string& key, const std::string& value) {
  const std::regex pattern("\"" + key + "\"\\s*:\\s*\"" + value + "\"");
  return std::regex_search(json, pattern);
}

}  // namespace bench
