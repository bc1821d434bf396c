#pragma once

// Puts right the events that the AT-SPI bridge of Qt 6.4 (Debian 12's) sends in a form Orca
// cannot use or misreads, so that a screen reader speaks a slider's value text ("+3 dB", "-9 dB,
// muted") once at every change and a popup menu opens and closes as a menu:
//
// - A description change goes out with the object itself as the event's data, where AT-SPI
//   carries the new text; Orca 43 takes the data as the text to speak, logs "bad content sent to
//   speak()" and says nothing. The program sends the event itself, with the text, on the
//   bridge's own connection to the accessibility bus: the same sender and object path as the
//   bridge's events, and in order with them.
// - A value change makes Orca speak the value as a bare number: it reads a value text only from
//   a "valuetext" object attribute, and this bridge gives no attributes at all. For a slider
//   whose description carries its value text, the description change that follows says the
//   value with its unit, so the bare number is not sent: the user hears "+3 dB" once rather than
//   "3" and then "+3 dB".
// - A window's activation comes twice, the second time also when a popup menu opens over the
//   still active window: a screen reader then announces the window in the middle of the menu.
//   Only the window system's activation is passed on.
// - When a popup menu closes, the focus is back on the widget that had it, untold: a screen
//   reader keeps the menu's entry as the focus. The bridge is told of the focus.
//
// Everything else, and everything when the bridge has no connection (another platform, no
// accessibility bus, a later Qt that names its connection otherwise), reaches the toolkit's
// bridge as before. Installing is done once, by the toolkit connection.
void InstallAtSpiEventRepair();
