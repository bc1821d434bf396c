#pragma once

// Which display server the toolkit is connected to, asked of the toolkit's own interfaces rather
// than by the name of its platform plugin: Wayland comes as "wayland", "wayland-egl" and
// "wayland-generic" alike. Both are false before the toolkit's application object exists and on
// every other platform (offscreen, minimal).
bool IsWayland();
bool IsX11();
