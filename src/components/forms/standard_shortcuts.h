#pragma once

#include <functional>

class QWidget;

// Keys that act the same in every desktop program, by their meaning; the desktop's own key
// combination for each is used.
enum TStandardKey { skSave, skOpen, skUndo, skRedo };

// Runs the action when the user presses the key while the window is the active one. Undo and
// redo take every binding the desktop has for them, and Ctrl+Y redoes as in most programs.
void AddStandardShortcut(QWidget& window, TStandardKey key, std::function<void()> action);

// Shift+F10 asks the focused control of the window for its context menu, as the Menu key does.
void AddContextMenuKey(QWidget& window);
