#include "components/dialogs/beep.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::uint32_t kToneParts = XCB_KB_BELL_PITCH | XCB_KB_BELL_DURATION;

// False where the display is not an X server, or one that would not say how its bell is set.
bool BeepOnX11(const TTone& tone) {
  const auto* application = qGuiApp;
  const auto* x11 = application == nullptr
                        ? nullptr
                        : application->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 == nullptr ? nullptr : x11->connection();
  if (connection == nullptr)
    return false;
  const std::unique_ptr<xcb_get_keyboard_control_reply_t, decltype(&std::free)> before(
      xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr),
      &std::free);
  if (!before)
    return false;
  // The server takes one client's requests in order and rings with the settings in force when
  // it reaches the bell, so the tone is rung and the user's setting is back right after it.
  // Values go in the order of their bits: pitch, then duration.
  const std::uint32_t asked[] = {static_cast<std::uint32_t>(tone.Frequency),
                                 static_cast<std::uint32_t>(tone.Duration)};
  xcb_change_keyboard_control(connection, kToneParts, asked);
  xcb_bell(connection, 0);
  const std::uint32_t kept[] = {before->bell_pitch, before->bell_duration};
  xcb_change_keyboard_control(connection, kToneParts, kept);
  xcb_flush(connection);
  return true;
}

}  // namespace

void Beep(const TTone& tone) {
  if (!BeepOnX11(tone))
    QApplication::beep();
}
