#pragma once

// Shows the parts of a window that another window uncovers as soon as the X server says so.
//
// On X11 the toolkit answers an uncovering in two steps: it queues the repaint, then handles the
// pointer's entry into the window that usually comes in the same batch, and for that entry it
// asks the server twice about the pointer's scroll wheels and waits for each answer; only then
// does it copy the window's picture to the screen. The picture it copies is the one it already
// holds. Installed, an uncovered top-level window whose picture is up to date gets that picture
// at once, before the toolkit's questions, and the toolkit's own copy (the same pixels again) is
// left out. Anything else (a window not yet shown, a picture of another size, a scaled screen,
// another platform than X11) goes the toolkit's way. Changes waiting to be painted are not
// affected: they are painted and copied as usual, right after.
void InstallPromptExpose();
