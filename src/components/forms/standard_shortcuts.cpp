/*
 * Gives a window its keyboard shortcuts as QShortcut objects. Each is a child of the window and is
 * destroyed with it.
 */
#include "components/forms/standard_shortcuts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>
#include <utility>

void AddStandardShortcut(QWidget& window, TStandardKey key, std::function<void()> action) {
  // Indexed by TStandardKey, so the order must match that enum.
  static constexpr QKeySequence::StandardKey kMeanings[] = {QKeySequence::Save, QKeySequence::Open,
                                                            QKeySequence::Undo, QKeySequence::Redo};
  QList<QKeySequence> keys = key == skUndo || key == skRedo
                                 ? QKeySequence::keyBindings(kMeanings[key])
                                 : QList<QKeySequence>{QKeySequence(kMeanings[key])};
  // Added only if the desktop does not already bind it, so that Ctrl+Y is not listed twice.
  if (key == skRedo && !keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
    keys.append(QKeySequence(Qt::CTRL | Qt::Key_Y));
  auto* shortcut = new QShortcut(&window);
  shortcut->setKeys(keys);
  QObject::connect(shortcut, &QShortcut::activated, &window, std::move(action));
}

void AddContextMenuKey(QWidget& window) {
  const auto* contextKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
  QObject::connect(contextKey, &QShortcut::activated, &window, [&window] {
    QWidget* focused = QApplication::focusWidget();
    // The focus widget is application-wide: it may be null or belong to another window.
    if (focused == nullptr || (focused != &window && !window.isAncestorOf(focused)))
      return;
    // A key press has no mouse position, so the menu is requested at the control's centre, in
    // local and screen coordinates.
    const QPoint centre = focused->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, centre, focused->mapToGlobal(centre));
    QApplication::sendEvent(focused, &request);
  });
}
