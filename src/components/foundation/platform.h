#pragma once

// Which display server the toolkit's windows are on. Wayland comes in several plugins
// ("wayland", "wayland-egl", "wayland-generic"), told apart from the rest by the toolkit's
// Wayland interface rather than by their names. Both are false before the toolkit's application
// object exists and on every other platform (offscreen, minimal).
bool IsWayland();
bool IsX11();
