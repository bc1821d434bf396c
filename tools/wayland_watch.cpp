// wayland-watch: a Wayland client's conversation with its compositor, told message by message.
// It stands between the two: it listens on a socket of its own, and for every client that
// connects it opens a connection to the compositor and passes everything on unchanged, bytes and
// file descriptors alike, in both directions. On the way it decodes the messages of the
// interfaces it knows (the core protocol, xdg-shell, xdg-activation, xdg-decoration, fractional
// scale, viewporter, compiled from the protocols' XML files by wayland-scanner) and writes one line
// for each:
//
//   TIME CONNECTION DIRECTION INTERFACE#ID MESSAGE ARGUMENT...
//
// separated by tabs. TIME is the monotonic clock when the message reached the watch, in seconds
// with six decimals; CONNECTION numbers the clients from 1; DIRECTION is "request" (client to
// compositor) or "event"; the arguments in the protocol's order, each as
//   integers and fixed-point numbers   in decimal (fixed: up to 8 decimals)
//   objects and new objects            INTERFACE#ID, "null" for no object, "?#ID" for an object
//                                      of an interface the watch does not know
//   strings                            in double quotes, with \\, \", \t, \n and \xHH escaped;
//                                      "null" (unquoted) for no string
//   arrays                             [HEX]
//   file descriptors                   fd (the descriptor itself goes on with the message)
// A connection's start and end are lines of their own: "TIME CONNECTION connect" and
// "TIME CONNECTION disconnect client|compositor". Messages of interfaces it does not know, and
// those that a newer protocol than its own added, pass on without a line.
//
//   wayland-watch --socket NAME [--log FILE] [--messages LIST]
//     NAME      the socket to listen on, in XDG_RUNTIME_DIR (clients set WAYLAND_DISPLAY=NAME)
//     FILE      where the lines go (standard output without it); each line is written whole
//     LIST      only these messages, comma-separated: INTERFACE (all of its messages) or
//               INTERFACE.MESSAGE, as wl_surface.commit,wl_keyboard
//   The compositor is the one WAYLAND_DISPLAY names (in XDG_RUNTIME_DIR unless a path).
//   "ready" goes to standard output once the socket listens. The watch ends, exit code 0, when
//   the last of its clients has gone (after the first came), or at SIGTERM or SIGINT.
//
// The compositor sees every client as the watch's process: a client's PID, as a compositor
// tells it (sway's criteria), is the watch's.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-util.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
extern const wl_interface wl_display_interface;
extern const wl_interface wl_compositor_interface;
extern const wl_interface wl_subcompositor_interface;
extern const wl_interface wl_shm_interface;
extern const wl_interface wl_seat_interface;
extern const wl_interface wl_output_interface;
extern const wl_interface wl_data_device_manager_interface;
extern const wl_interface xdg_wm_base_interface;
extern const wl_interface xdg_activation_v1_interface;
extern const wl_interface zxdg_decoration_manager_v1_interface;
extern const wl_interface wp_fractional_scale_manager_v1_interface;
extern const wl_interface wp_viewporter_interface;
}

namespace {

// The globals a client may bind whose messages the watch decodes; the objects they make are
// known from the protocols' types.
const wl_interface* const kGlobals[] = {
    &wl_compositor_interface,
    &wl_subcompositor_interface,
    &wl_shm_interface,
    &wl_seat_interface,
    &wl_output_interface,
    &wl_data_device_manager_interface,
    &xdg_wm_base_interface,
    &xdg_activation_v1_interface,
    &zxdg_decoration_manager_v1_interface,
    &wp_fractional_scale_manager_v1_interface,
    &wp_viewporter_interface,
};

const wl_interface* GlobalNamed(std::string_view name) {
  for (const wl_interface* interface : kGlobals)
    if (name == interface->name)
      return interface;
  return nullptr;
}

volatile std::sig_atomic_t gEnd = 0;

void OnSignal(int) {
  gEnd = 1;
}

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Where the lines go, each written whole so that a reader never meets half a line.
class Log {
 public:
  explicit Log(int fd) : fd_(fd) {}
  void Write(std::string line) {
    line += '\n';
    std::string_view rest = line;
    while (!rest.empty()) {
      const ssize_t written = write(fd_, rest.data(), rest.size());
      if (written < 0) {
        if (errno == EINTR)
          continue;
        return;  // a reader that went away costs the clients nothing
      }
      rest.remove_prefix(static_cast<size_t>(written));
    }
  }

 private:
  int fd_;
};

class Filter {
 public:
  explicit Filter(const char* list) {
    if (list == nullptr)
      return;
    all_ = false;
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t comma = rest.find(',');
      names_.emplace(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  bool Wants(const char* interface, const char* message) const {
    return all_ || names_.count(interface) != 0 ||
           names_.count(std::string(interface) + "." + message) != 0;
  }

 private:
  bool all_ = true;
  std::set<std::string> names_;
};

std::string Quoted(const char* text, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

uint32_t Padded(uint32_t length) {
  return (length + 3U) & ~3U;
}

// One direction of one connection: what came in, not yet passed on, with its descriptors.
struct Pending {
  std::string bytes;
  std::vector<int> fds;
};

class Side {
 public:
  int fd = -1;
  std::deque<Pending> out;  // to be written to fd
  bool Flush();             // false: the socket failed
};

bool Side::Flush() {
  while (!out.empty()) {
    Pending& next = out.front();
    msghdr message{};
    iovec part{next.bytes.data(), next.bytes.size()};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    std::vector<char> control;
    if (!next.fds.empty()) {
      control.assign(CMSG_SPACE(sizeof(int) * next.fds.size()), 0);
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int) * next.fds.size());
      std::memcpy(CMSG_DATA(header), next.fds.data(), sizeof(int) * next.fds.size());
    }
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR)
        continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    // The descriptors went with the first byte.
    for (int passed : next.fds)
      close(passed);
    next.fds.clear();
    next.bytes.erase(0, static_cast<size_t>(sent));
    if (next.bytes.empty())
      out.pop_front();
  }
  return true;
}

class Connection {
 public:
  Connection(int number, int client, int compositor, Log& log, const Filter& filter)
      : number_(number), log_(log), filter_(filter) {
    client_.fd = client;
    compositor_.fd = compositor;
    objects_[1] = &wl_display_interface;
  }
  ~Connection() {
    for (Side* side : {&client_, &compositor_}) {
      for (Pending& pending : side->out)
        for (int fd : pending.fds)
          close(fd);
      close(side->fd);
    }
  }
  Side& client() { return client_; }
  Side& compositor() { return compositor_; }
  int number() const { return number_; }

  // Reads what the side FROM has to say and queues it for the other; false at its end.
  bool Read(bool fromClient);

 private:
  void Decode(bool fromClient);
  void Describe(bool fromClient, uint32_t id, const wl_interface* interface,
                const wl_message& message, const char* body, uint32_t size, double time);

  int number_;
  Log& log_;
  const Filter& filter_;
  Side client_, compositor_;
  std::string requests_, events_;  // what is read but not yet decoded, per direction
  std::map<uint32_t, const wl_interface*> objects_;
};

bool Connection::Read(bool fromClient) {
  Side& from = fromClient ? client_ : compositor_;
  Side& to = fromClient ? compositor_ : client_;
  char buffer[65536];
  char control[CMSG_SPACE(sizeof(int) * 32)];
  iovec part{buffer, sizeof buffer};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got;
  do {
    got = recvmsg(from.fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
  } while (got < 0 && errno == EINTR);
  if (got < 0)
    return errno == EAGAIN || errno == EWOULDBLOCK;
  if (got == 0)
    return false;
  Pending pending;
  pending.bytes.assign(buffer, static_cast<size_t>(got));
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
      continue;
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    const auto* fds = reinterpret_cast<const int*>(CMSG_DATA(header));
    pending.fds.insert(pending.fds.end(), fds, fds + count);
  }
  (fromClient ? requests_ : events_).append(buffer, static_cast<size_t>(got));
  to.out.push_back(std::move(pending));
  Decode(fromClient);
  return true;
}

void Connection::Decode(bool fromClient) {
  std::string& stream = fromClient ? requests_ : events_;
  const double time = Now();
  size_t at = 0;
  while (stream.size() - at >= 8) {
    uint32_t id = 0, word = 0;
    std::memcpy(&id, stream.data() + at, 4);
    std::memcpy(&word, stream.data() + at + 4, 4);
    const uint32_t size = word >> 16, opcode = word & 0xffffU;
    if (size < 8) {
      stream.clear();  // not the Wayland protocol: pass the rest on undecoded
      return;
    }
    if (stream.size() - at < size)
      break;
    const auto known = objects_.find(id);
    if (known != objects_.end() && known->second != nullptr) {
      const wl_interface* interface = known->second;
      const int count = fromClient ? interface->method_count : interface->event_count;
      if (static_cast<int>(opcode) < count) {
        const wl_message& message =
            fromClient ? interface->methods[opcode] : interface->events[opcode];
        Describe(fromClient, id, interface, message, stream.data() + at + 8, size - 8, time);
      }
    }
    at += size;
  }
  stream.erase(0, at);
}

void Connection::Describe(bool fromClient, uint32_t id, const wl_interface* interface,
                          const wl_message& message, const char* body, uint32_t size, double time) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%.6f\t%d\t%s", time, number_,
                fromClient ? "request" : "event");
  std::string line = stamp;
  line += '\t';
  line += interface->name;
  line += '#' + std::to_string(id) + '\t' + message.name;
  uint32_t at = 0;
  int type = 0;
  std::string lastString;
  bool complete = true;
  for (const char* signature = message.signature; *signature != '\0'; ++signature) {
    const char kind = *signature;
    if (kind == '?' || (kind >= '0' && kind <= '9'))
      continue;
    const wl_interface* argumentType = message.types[type++];
    line += '\t';
    if (kind == 'h') {
      line += "fd";
      continue;
    }
    if (size - at < 4) {
      complete = false;
      break;
    }
    uint32_t word = 0;
    std::memcpy(&word, body + at, 4);
    at += 4;
    switch (kind) {
      case 'i':
        line += std::to_string(static_cast<int32_t>(word));
        break;
      case 'u':
        line += std::to_string(word);
        break;
      case 'f': {
        char number[32];
        std::snprintf(number, sizeof number, "%.8g", static_cast<int32_t>(word) / 256.0);
        line += number;
        break;
      }
      case 'o': {
        if (word == 0) {
          line += "null";
          break;
        }
        const auto object = objects_.find(word);
        line += object != objects_.end() && object->second != nullptr ? object->second->name : "?";
        line += '#' + std::to_string(word);
        break;
      }
      case 'n': {
        // wl_registry.bind names the interface of its new object in a string before it.
        const wl_interface* made = argumentType != nullptr ? argumentType : GlobalNamed(lastString);
        objects_[word] = made;
        line += made != nullptr ? made->name : "?";
        line += '#' + std::to_string(word);
        break;
      }
      case 's':
      case 'a': {
        if (size - at < Padded(word)) {
          complete = false;
          break;
        }
        if (kind == 's') {
          if (word == 0) {
            line += "null";
            lastString.clear();
          } else {
            lastString.assign(body + at, word - 1);  // without its terminating zero
            line += Quoted(body + at, word - 1);
          }
        } else {
          line += '[';
          for (uint32_t i = 0; i < word; ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(body[at + i]));
            line += hex;
          }
          line += ']';
        }
        at += Padded(word);
        break;
      }
      default:
        complete = false;
        break;
    }
    if (!complete)
      break;
  }
  if (interface == &wl_display_interface && !fromClient &&
      std::strcmp(message.name, "delete_id") == 0 && size >= 4) {
    uint32_t gone = 0;
    std::memcpy(&gone, body, 4);
    objects_.erase(gone);
  }
  if (complete && filter_.Wants(interface->name, message.name))
    log_.Write(std::move(line));
}

int Listen(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path)
    return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 || listen(fd, 8) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int ConnectTo(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof address.sun_path)
    return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

int Usage() {
  std::fprintf(stderr,
               "usage: wayland-watch --socket NAME [--log FILE] [--messages LIST]\n"
               "  (the compositor: WAYLAND_DISPLAY, in XDG_RUNTIME_DIR unless a path)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* socketName = nullptr;
  const char* logPath = nullptr;
  const char* messages = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc)
      return Usage();
    if (option == "--socket")
      socketName = argv[++i];
    else if (option == "--log")
      logPath = argv[++i];
    else if (option == "--messages")
      messages = argv[++i];
    else
      return Usage();
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (socketName == nullptr || std::strchr(socketName, '/') != nullptr)
    return Usage();
  if (runtime == nullptr || display == nullptr || *display == '\0') {
    std::fprintf(stderr, "wayland-watch: XDG_RUNTIME_DIR and WAYLAND_DISPLAY must be set\n");
    return 1;
  }
  const std::string listenPath = std::string(runtime) + "/" + socketName;
  const std::string compositorPath =
      display[0] == '/' ? std::string(display) : std::string(runtime) + "/" + display;
  int logFd = STDOUT_FILENO;
  if (logPath != nullptr) {
    logFd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0) {
      std::fprintf(stderr, "wayland-watch: cannot write %s: %s\n", logPath, std::strerror(errno));
      return 1;
    }
  }
  Log log(logFd);
  const Filter filter(messages);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  const int listener = Listen(listenPath);
  if (listener < 0) {
    std::fprintf(stderr, "wayland-watch: cannot listen on %s: %s\n", listenPath.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<std::unique_ptr<Connection>> connections;
  int numbered = 0;
  while (gEnd == 0) {
    std::vector<pollfd> watched{{listener, POLLIN, 0}};
    for (const auto& connection : connections) {
      for (Side* side : {&connection->client(), &connection->compositor()})
        watched.push_back(
            {side->fd, static_cast<short>(POLLIN | (side->out.empty() ? 0 : POLLOUT)), 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    // A connection accepted below is not among those polled: it is heard from at the next turn.
    const size_t polled = connections.size();
    if ((watched[0].revents & POLLIN) != 0) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client >= 0) {
        const int compositor = ConnectTo(compositorPath);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%.6f\t%d\tconnect", Now(), ++numbered);
        log.Write(stamp);
        if (compositor < 0) {
          std::snprintf(stamp, sizeof stamp, "%.6f\t%d\tdisconnect\tcompositor", Now(), numbered);
          log.Write(stamp);
          close(client);
        } else {
          connections.push_back(
              std::make_unique<Connection>(numbered, client, compositor, log, filter));
        }
      }
    }
    size_t at = 1;
    auto end = connections.begin() + static_cast<std::ptrdiff_t>(polled);
    for (auto it = connections.begin(); it != end;) {
      Connection& connection = **it;
      const pollfd& client = watched[at];
      const pollfd& compositor = watched[at + 1];
      at += 2;
      const char* ended = nullptr;
      if ((client.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !connection.Read(true))
        ended = "client";
      if (ended == nullptr && (compositor.revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
          !connection.Read(false))
        ended = "compositor";
      if (ended == nullptr && !connection.compositor().Flush())
        ended = "compositor";
      if (ended == nullptr && !connection.client().Flush())
        ended = "client";
      if (ended != nullptr) {
        // What the other side still has to hear goes out before its end, as far as it takes it.
        connection.client().Flush();
        connection.compositor().Flush();
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "%.6f\t%d\tdisconnect\t%s", Now(), connection.number(),
                      ended);
        log.Write(stamp);
        it = connections.erase(it);
        --end;
      } else {
        ++it;
      }
    }
    if (numbered > 0 && connections.empty())
      break;
  }
  unlink(listenPath.c_str());
  return 0;
}
