#pragma once

class QWidget;

// The window that the program's dialogs and message boxes belong to: the main window, once the
// application has one. A dialog that belongs to a window is transient for it: the window manager
// or compositor keeps it above that window and gives it the keys when the user clicks the window
// it blocks, and on Wayland, where a client cannot stack its windows itself, nothing else can.
// Only the window system learns of the tie: the dialog is not the window's child, so neither
// keeps the other alive, and where it opens stays the dialog's own business.
void SetDialogOwner(QWidget* window);
QWidget* DialogOwner();

// Makes `dialog` (a top-level widget about to show) transient for `owner`'s window. A window that
// is not shown (not yet, or no longer) owns nothing: the dialog then belongs to the desktop.
void MakeTransientFor(QWidget& dialog, const QWidget* owner);
