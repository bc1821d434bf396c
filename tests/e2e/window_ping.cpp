// Asks whether a window's program answers, as a desktop does before it offers to end a program
// that seems to hang (GNOME after five seconds): the _NET_WM_PING protocol of the EWMH. The ping
// goes to the window; the program sends it back to the root window.
//   e2e_window_ping WINDOW [SECONDS]   exit 0 once answered; 1 if no answer came within SECONDS
//                                      (10 by default), 2 if the display cannot be used

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: e2e_window_ping WINDOW [SECONDS]\n", stderr);
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 10;
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connected(
      xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
  xcb_connection_t* connection = connected.get();
  if (xcb_connection_has_error(connection)) {
    std::fputs("e2e_window_ping: cannot open the display\n", stderr);
    return 2;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) {
    xcb_screen_next(&screens);
  }
  const xcb_window_t root = screens.data->root;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");

  // The answer is sent to the root window for its structure's listeners.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  const uint32_t stamp = static_cast<uint32_t>(::getpid());
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = stamp;
  message.data.data32[2] = window;
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        continue;
      }
      const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
      if (answer->type == protocols && answer->data.data32[0] == ping &&
          answer->data.data32[1] == stamp && answer->data.data32[2] == window) {
        return 0;
      }
    }
    if (xcb_connection_has_error(connection)) {
      return 2;
    }
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    ::poll(&descriptor, 1, 100);
  }
  return 1;
}
