#include "runtime/new_file_mode.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

namespace {

// The stored form of a POSIX ACL (the kernel's posix_acl_xattr): a 4-byte version, then entries
// of a 2-byte tag, 2-byte permissions and a 4-byte id, little-endian.
constexpr std::uint16_t kUserObject = 0x01;
constexpr std::uint16_t kGroupObject = 0x04;
constexpr std::uint16_t kMask = 0x10;
constexpr std::uint16_t kOther = 0x20;

// Whether the folder has a default ACL; if so, the bits it gives a file made with 0666.
bool DefaultAclMode(int dir, mode_t& mode) {
  const std::string path = "/proc/self/fd/" + std::to_string(dir);
  std::array<unsigned char, 4096> value{};
  const ssize_t size =
      ::getxattr(path.c_str(), "system.posix_acl_default", value.data(), value.size());
  if (size < 4 + 8) {
    return false;
  }
  int user = -1;
  int group = -1;
  int mask = -1;
  int other = -1;
  for (ssize_t at = 4; at + 8 <= size; at += 8) {
    const unsigned tag = value[at] | value[at + 1] << 8;
    const int permissions = (value[at + 2] | value[at + 3] << 8) & 07;
    switch (tag) {
      case kUserObject:
        user = permissions;
        break;
      case kGroupObject:
        group = permissions;
        break;
      case kMask:
        mask = permissions;
        break;
      case kOther:
        other = permissions;
        break;
      default:
        break;  // named users and groups keep what the ACL gives them
    }
  }
  if (user < 0 || group < 0 || other < 0) {
    return false;
  }
  // The group class of the mode is the mask where the ACL has one.
  const int groupClass = mask >= 0 ? mask : group;
  mode = static_cast<mode_t>((user & 06) << 6 | (groupClass & 06) << 3 | (other & 06));
  return true;
}

// The umask, read without setting it where /proc tells it: setting it for a moment would change
// it under the program's other threads.
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Umask:")) {
      return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
    }
  }
  static std::mutex setting;
  const std::lock_guard<std::mutex> lock(setting);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

mode_t NewFileMode(int dir) {
  mode_t mode = 0;
  if (DefaultAclMode(dir, mode)) {
    return mode;
  }
  return 0666 & ~CurrentUmask();
}
