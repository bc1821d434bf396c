#include "components/dialogs/gnome_shell.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QEvent>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QStyleHints>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "components/dialogs/wayland_versions.h"
#include "gtk-shell-client-protocol.h"

namespace {

// The left button, as the kernel numbers it (linux/input-event-codes.h).
constexpr std::uint32_t kLeftButton = 0x110;

// The toolkit's own title bar before Qt 6.8 ("bradient"): its minimize, maximize and close
// buttons, 18 pixels wide and 5 apart, end 8 pixels from the window's right edge; a press on
// them is the button's, not the title bar's.
constexpr int kTitleBarButtons = 3 * 18 + 2 * 5 + 8 + 5;

// The program's side of gtk_shell1, on the toolkit's connection and queue, as the activation's
// (wayland_activation.cpp): the answers come in the toolkit's event handling, in the main thread.
// The pointer, for the title bar's presses alone, is one of a seat of its own: the toolkit binds
// its seat at whatever version it knows, and a pointer of that seat would bring events (a
// wheel's relative direction, from version 9) that the pointer's listener has no entry for.
struct TGtkShell {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  gtk_shell1* shell = nullptr;
  std::uint32_t version = 0;
  bool dialogProtocol = false;  // the compositor offers xdg_wm_dialog_v1
  wl_pointer* pointer = nullptr;
  // Where the pointer is, on which surface, in its coordinates.
  wl_surface* pointed = nullptr;
  double x = 0;
  double y = 0;
  // The last press of the left button on a title bar: where, when (the compositor's
  // milliseconds) and on which surface; none after a double-click, so that a third press starts
  // anew.
  wl_surface* pressed = nullptr;
  double pressX = 0;
  double pressY = 0;
  std::uint32_t pressTime = 0;
};

TGtkShell* Shell();

// What the program told the compositor of one window, for the surface the window has now (the
// toolkit makes a new one each time the window shows again). Lives as the window's child.
class TGnomeSurface : public QObject {
 public:
  explicit TGnomeSurface(QWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
  }
  ~TGnomeSurface() override { Release(); }

  static TGnomeSurface& Of(QWindow& window) {
    for (QObject* child : window.children()) {
      if (auto* known = dynamic_cast<TGnomeSurface*>(child))
        return *known;
    }
    return *new TGnomeSurface(window);
  }

  static TGnomeSurface* OfSurface(wl_surface* surface) {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      for (QObject* child : window->children()) {
        auto* known = dynamic_cast<TGnomeSurface*>(child);
        if (known != nullptr && known->surface_ == surface && surface != nullptr)
          return known;
      }
    }
    return nullptr;
  }

  bool modal = false;
  bool titleBar = false;

  // The free part of the title bar, in the surface's coordinates: below the edge that resizes,
  // above the content, between the sides and the buttons.
  bool InTitleBar(double x, double y) const {
    const QMargins frame = window_.frameMargins();
    const int width = window_.width() + frame.left() + frame.right();
    return frame.top() > frame.bottom() && y > frame.bottom() && y < frame.top() &&
           x > frame.left() && x < width - frame.right() - kTitleBarButtons;
  }

  void TitleBarGesture(std::uint32_t serial) {
    TGtkShell* shell = Shell();
    if (shell == nullptr || gtk_ == nullptr ||
        shell->version < GTK_SURFACE1_TITLEBAR_GESTURE_SINCE_VERSION)
      return;
    gtk_surface1_titlebar_gesture(gtk_, serial, shell->seat, GTK_SURFACE1_GESTURE_DOUBLE_CLICK);
    wl_display_flush(shell->display);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window's role is made by the time it is first exposed, and its first picture is still
    // to come: the compositor learns the rest before it maps the window.
    if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed())
      Update();
    return false;
  }

 private:
  static const gtk_surface1_listener kListener;

  void Update() {
    TGtkShell* shell = Shell();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (shell == nullptr || native == nullptr)
      return;
    auto* surface = static_cast<wl_surface*>(
        native->nativeResourceForWindow(QByteArrayLiteral("surface"), &window_));
    if (surface == nullptr || surface == surface_)
      return;
    Release();
    surface_ = surface;
    gtk_ = gtk_shell1_get_gtk_surface(shell->shell, surface);
    gtk_surface1_add_listener(gtk_, &kListener, nullptr);
    // From Qt 6.8 on the toolkit says it through the xdg-dialog protocol where that is offered.
    const bool toolkitSaysModal =
        shell->dialogProtocol && QLibraryInfo::version() >= QVersionNumber(6, 8);
    if (modal && window_.modality() != Qt::NonModal && window_.transientParent() != nullptr &&
        !toolkitSaysModal)
      gtk_surface1_set_modal(gtk_);
    wl_display_flush(shell->display);
  }

  void Release() {
    if (gtk_ == nullptr)
      return;
    TGtkShell* shell = Shell();
    if (shell != nullptr && shell->version >= GTK_SURFACE1_RELEASE_SINCE_VERSION)
      gtk_surface1_release(gtk_);
    else
      gtk_surface1_destroy(gtk_);
    gtk_ = nullptr;
    surface_ = nullptr;
  }

  QWindow& window_;
  wl_surface* surface_ = nullptr;
  gtk_surface1* gtk_ = nullptr;
};

void SurfaceConfigured(void*, gtk_surface1*, wl_array*) {}
void EdgesConfigured(void*, gtk_surface1*, wl_array*) {}
const gtk_surface1_listener TGnomeSurface::kListener = {SurfaceConfigured, EdgesConfigured};

void CapabilitiesAnnounced(void*, gtk_shell1*, std::uint32_t) {}
const gtk_shell1_listener kShellListener = {CapabilitiesAnnounced};

void PointerEntered(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  auto* state = static_cast<TGtkShell*>(data);
  state->pointed = surface;
  state->x = wl_fixed_to_double(x);
  state->y = wl_fixed_to_double(y);
}

void PointerLeft(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
  auto* state = static_cast<TGtkShell*>(data);
  if (state->pointed == surface)
    state->pointed = nullptr;
}

void PointerMoved(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto* state = static_cast<TGtkShell*>(data);
  state->x = wl_fixed_to_double(x);
  state->y = wl_fixed_to_double(y);
}

// A second press of the left button on the same title bar, soon after the first and near it,
// as the toolkit counts a double-click, is handed to the compositor with its serial. It is
// asked at once, within the event that tells of the press: the toolkit's title bar starts a
// move of the window with the same press when it handles it.
void ButtonChanged(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                   std::uint32_t button, std::uint32_t buttonState) {
  auto* state = static_cast<TGtkShell*>(data);
  if (buttonState != WL_POINTER_BUTTON_STATE_PRESSED)
    return;
  TGnomeSurface* target = TGnomeSurface::OfSurface(state->pointed);
  if (button != kLeftButton || target == nullptr || !target->titleBar ||
      !target->InTitleBar(state->x, state->y)) {
    state->pressed = nullptr;
    return;
  }
  const QStyleHints* hints = QGuiApplication::styleHints();
  const double distance = hints->mouseDoubleClickDistance();
  const bool second =
      state->pressed == state->pointed &&
      time - state->pressTime <= static_cast<std::uint32_t>(hints->mouseDoubleClickInterval()) &&
      std::abs(state->x - state->pressX) <= distance &&
      std::abs(state->y - state->pressY) <= distance;
  if (second) {
    state->pressed = nullptr;
    target->TitleBarGesture(serial);
    return;
  }
  state->pressed = state->pointed;
  state->pressX = state->x;
  state->pressY = state->y;
  state->pressTime = time;
}

void AxisMoved(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void FrameEnded(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, std::uint32_t) {}
void AxisStopped(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void AxisDiscrete(void*, wl_pointer*, std::uint32_t, int32_t) {}
void AxisValue120(void*, wl_pointer*, std::uint32_t, int32_t) {}

wl_pointer_listener MakePointerListener() {
  wl_pointer_listener listener{};
  listener.enter = PointerEntered;
  listener.leave = PointerLeft;
  listener.motion = PointerMoved;
  listener.button = ButtonChanged;
  listener.axis = AxisMoved;
  listener.frame = FrameEnded;
  listener.axis_source = AxisSource;
  listener.axis_stop = AxisStopped;
  listener.axis_discrete = AxisDiscrete;
  listener.axis_value120 = AxisValue120;
  return listener;
}

const wl_pointer_listener kPointerListener = MakePointerListener();

void GlobalAnnounced(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
  auto* state = static_cast<TGtkShell*>(data);
  const std::string_view announced(interface);
  if (state->shell == nullptr && announced == gtk_shell1_interface.name) {
    state->version = std::min<std::uint32_t>(version, gtk_shell1_interface.version);
    state->shell = static_cast<gtk_shell1*>(
        wl_registry_bind(registry, name, &gtk_shell1_interface, state->version));
  } else if (state->seat == nullptr && announced == wl_seat_interface.name) {
    // The seat sends only its capabilities and name, which are not listened to; its pointer
    // sends the events of the seat's version.
    const std::uint32_t handled =
        std::min(version, VersionHandled(wl_pointer_interface, kPointerListener));
    state->seat =
        static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, handled));
  } else if (announced == "xdg_wm_dialog_v1") {
    state->dialogProtocol = true;
  }
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {GlobalAnnounced, GlobalRemoved};

// The process's one, made at the first use on Wayland; null where the compositor offers no
// gtk_shell1 (not GNOME), and then not asked again.
TGtkShell* Shell() {
  static bool tried = false;
  static TGtkShell* state = nullptr;
  if (tried)
    return state;
  if (QGuiApplication::platformName() != QLatin1String("wayland"))
    return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr)
    return nullptr;
  tried = true;
  auto* display = static_cast<wl_display*>(
      native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
  if (display == nullptr)
    return nullptr;
  auto* found = new TGtkShell{};
  found->display = display;
  // The globals are read on a queue of this function's own, so that the wait handles none of
  // the toolkit's events; the shell then joins the toolkit's queue.
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, found);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  if (found->shell != nullptr) {
    gtk_shell1_add_listener(found->shell, &kShellListener, nullptr);
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found->shell), nullptr);
  }
  if (found->seat != nullptr)
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found->seat), nullptr);
  wl_event_queue_destroy(queue);
  if (found->shell == nullptr) {
    if (found->seat != nullptr)
      wl_seat_destroy(found->seat);
    delete found;
    return nullptr;
  }
  state = found;
  return state;
}

// The pointer that watches the title bars, made with the first of them. Asking a seat for a
// pointer it has never had ends the connection: only where the toolkit has one.
void WatchThePointer(TGtkShell& shell) {
  if (shell.pointer != nullptr || shell.seat == nullptr)
    return;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  if (native == nullptr ||
      native->nativeResourceForIntegration(QByteArrayLiteral("wl_pointer")) == nullptr)
    return;
  shell.pointer = wl_seat_get_pointer(shell.seat);
  wl_pointer_add_listener(shell.pointer, &kPointerListener, &shell);
  wl_display_flush(shell.display);
}

// Whether the toolkit draws GNOME's own title bar, which answers a double-click itself: from Qt
// 6.8 on, chosen by name or, without a choice, on a GNOME desktop.
bool ToolkitAnswersDoubleClicks() {
  if (QLibraryInfo::version() < QVersionNumber(6, 8))
    return false;
  const QByteArray chosen = qgetenv("QT_WAYLAND_DECORATION");
  if (!chosen.isEmpty())
    return chosen == "adwaita" || chosen == "gnome";
  return qgetenv("XDG_CURRENT_DESKTOP").split(':').contains("GNOME");
}

}  // namespace

void ShowAsModalDialog(QWindow& dialog) {
  if (Shell() == nullptr)
    return;
  TGnomeSurface::Of(dialog).modal = true;
}

void AnswerTitleBarDoubleClicks(QWindow& window) {
  TGtkShell* shell = Shell();
  if (shell == nullptr || shell->version < GTK_SURFACE1_TITLEBAR_GESTURE_SINCE_VERSION ||
      ToolkitAnswersDoubleClicks())
    return;
  WatchThePointer(*shell);
  TGnomeSurface::Of(window).titleBar = true;
}
