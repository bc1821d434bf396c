#pragma once

#include <QEvent>
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <QtGlobal>
#include <functional>
#include <optional>

class QScreen;
class QWidget;

// How often a window is placed again after it was placed, and for how long after the window
// manager's frame is known: later moves are the user's, who cannot take hold of a window before
// it has its frame, nor that soon after.
constexpr int kFramePlacementRetries = 3;
constexpr qint64 kFramePlacementRetryMs = 1500;

// Puts a top-level window's frame where it belongs, and again while the window manager is still
// taking the window over. The main window, the message boxes and the file dialog are placed by it.
//
// Where the frame goes depends on the frame itself (its title bar and sides) and on the size
// inside it, and either may be known only after the window shows: the frame once the manager has
// put it around the window (KnownFrame), the size once the window's layout has settled. Until the
// frame is known the placement counts with a stand-in (none, or the frame of a window that the
// same manager has framed). The window is placed again when an event that it has handled shows
//  - before the frame is known, another size than the placement counted with;
//  - as the frame becomes known, another frame or size;
//  - afterwards, another frame (the manager changed it), or, on a move, the frame elsewhere than
//    it was put: some managers let the first moves of a window they take over go by, or put the
//    frame where the inside was asked to go (i3).
// It is placed again kFramePlacementRetries times at most, and none later than
// kFramePlacementRetryMs after the frame became known. It is settled, and the window the user's,
// once the manager reports the frame where it was put with the frame known, or once the window is
// maximized or made full screen. A minimized window is placed all the same: mutter 48 reports a
// window that it is still framing as iconic.
class TSettlingPlacement {
 public:
  // Where the frame's top-left corner goes for a frame and the size inside it; none while there
  // is no screen to place the window on.
  using TTarget = std::function<std::optional<QPoint>(const QMargins& frame, const QSize& size)>;
  // The window manager's frame of a shown window, none while unknown (KnownFrame); and a steady
  // clock in milliseconds. Tests give their own.
  using TFrameReader = std::function<QMargins(const QWidget& window)>;
  using TClock = std::function<qint64()>;

  TSettlingPlacement();
  TSettlingPlacement(TFrameReader frameOf, TClock now);

  // Places the window now, counting with its frame where known and with `standIn` otherwise, and
  // keeps it placed as above from now on.
  void Place(QWidget& window, TTarget target, const QMargins& standIn = {});

  // Call after the window has handled each of its events.
  void EventHandled(QWidget& window, QEvent::Type type);

  // How often the window has been placed since the last Place, that one included.
  int Placements() const { return placements_; }

 private:
  void Put(QWidget& window, const QMargins& frame);

  TFrameReader frameOf_;
  TClock now_;
  TTarget target_;
  QMargins standIn_;
  QMargins countedWith_;  // the frame that the last placement counted with
  QSize countedSize_;     // and the size
  QPoint at_;             // where it put the frame's top-left corner
  bool frameKnown_ = false;
  qint64 frameKnownAt_ = 0;
  int placements_ = 0;
  bool settled_ = false;  // the manager reported the frame where it was put, or maximized it
  bool putting_ = false;
};

// The frame's top-left corner for a frame centred on the screen's area for windows; none without
// a screen.
std::optional<QPoint> CentredFrame(const QScreen* screen, const QMargins& frame, const QSize& size);
