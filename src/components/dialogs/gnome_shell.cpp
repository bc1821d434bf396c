#include "components/dialogs/gnome_shell.h"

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

#include "components/dialogs/wayland_seat.h"
#include "gtk-shell-client-protocol.h"

namespace {

// The left button, as the kernel numbers it (linux/input-event-codes.h).
constexpr std::uint32_t kLeftButton = 0x110;

// The toolkit's own title bar before Qt 6.8 ("bradient"): its minimize, maximize and close
// buttons, 18 pixels wide and 5 apart, end 8 pixels from the window's right edge; a press on
// them is the button's, not the title bar's.
constexpr int kTitleBarButtons = 3 * 18 + 2 * 5 + 8 + 5;

// The program's side of gtk_shell1, on the toolkit's connection and queue (wayland_seat.h),
// and what the program's seat tells of the pointer, for the title bars' presses.
struct TGtkShell final : TSeatWatcher {
  wl_display* display = nullptr;
  gtk_shell1* shell = nullptr;
  std::uint32_t version = 0;
  bool dialogProtocol = false;  // the compositor offers xdg_wm_dialog_v1
  bool watching = false;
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

  void PointerEntered(wl_surface* surface, double atX, double atY) override {
    pointed = surface;
    x = atX;
    y = atY;
  }
  void PointerLeft(wl_surface* surface) override {
    if (pointed == surface)
      pointed = nullptr;
  }
  void PointerMoved(double atX, double atY) override {
    x = atX;
    y = atY;
  }
  void ButtonChanged(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                     bool down) override;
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
    gtk_surface1_titlebar_gesture(gtk_, serial, ProgramSeat(), GTK_SURFACE1_GESTURE_DOUBLE_CLICK);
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
    if (shell == nullptr)
      return;
    wl_surface* surface = SurfaceOf(window_);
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

// A second press of the left button on the same title bar, soon after the first and near it,
// as the toolkit counts a double-click, is handed to the compositor with its serial. It is
// asked at once, within the event that tells of the press: the toolkit's title bar starts a
// move of the window with the same press when it handles it.
void TGtkShell::ButtonChanged(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                              bool down) {
  if (!down)
    return;
  TGnomeSurface* target = TGnomeSurface::OfSurface(pointed);
  if (button != kLeftButton || target == nullptr || !target->titleBar ||
      !target->InTitleBar(x, y)) {
    pressed = nullptr;
    return;
  }
  const QStyleHints* hints = QGuiApplication::styleHints();
  const double distance = hints->mouseDoubleClickDistance();
  const bool second =
      pressed == pointed &&
      time - pressTime <= static_cast<std::uint32_t>(hints->mouseDoubleClickInterval()) &&
      std::abs(x - pressX) <= distance && std::abs(y - pressY) <= distance;
  if (second) {
    pressed = nullptr;
    target->TitleBarGesture(serial);
    return;
  }
  pressed = pointed;
  pressX = x;
  pressY = y;
  pressTime = time;
}

// The process's one, made at the first use on Wayland; null where the compositor offers no
// gtk_shell1 (not GNOME), and then not asked again.
TGtkShell* Shell() {
  static bool tried = false;
  static TGtkShell* state = nullptr;
  if (tried)
    return state;
  wl_display* display = ToolkitDisplay();
  if (display == nullptr)
    return nullptr;
  tried = true;
  auto* found = new TGtkShell{};
  found->display = display;
  BindGlobals(*display,
              [found](wl_registry* registry, std::uint32_t name, std::string_view interface,
                      std::uint32_t version) -> wl_proxy* {
                if (found->shell == nullptr && interface == gtk_shell1_interface.name) {
                  found->version = std::min<std::uint32_t>(version, gtk_shell1_interface.version);
                  found->shell = static_cast<gtk_shell1*>(
                      wl_registry_bind(registry, name, &gtk_shell1_interface, found->version));
                  gtk_shell1_add_listener(found->shell, &kShellListener, nullptr);
                  return reinterpret_cast<wl_proxy*>(found->shell);
                }
                if (interface == "xdg_wm_dialog_v1")
                  found->dialogProtocol = true;
                return nullptr;
              });
  if (found->shell == nullptr) {
    delete found;
    return nullptr;
  }
  state = found;
  return state;
}

// The pointer that watches the title bars, from the first of them on.
void WatchThePointer(TGtkShell& shell) {
  if (shell.watching)
    return;
  shell.watching = true;
  WatchProgramSeat(shell);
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
