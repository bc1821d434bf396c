#include "components/foundation/platform.h"

#include <QGuiApplication>

bool IsWayland() {
  auto* application = qGuiApp;
  if (application == nullptr)
    return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  return application->nativeInterface<QNativeInterface::QWaylandApplication>() != nullptr;
#else
  // Before Qt 6.5 the Wayland plugins offer no interface of their own; they are named by their
  // family.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#endif
}

bool IsX11() {
  // By name: the X11 plugin has one, and its interface is no proof, since the offscreen plugin
  // offers it too where it draws through an X server.
  return qGuiApp != nullptr && QGuiApplication::platformName() == QLatin1String("xcb");
}
