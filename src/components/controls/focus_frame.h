#pragma once

#include <QPalette>

class QColor;
class QPainter;
class QRect;

// How the layer's controls show the keyboard focus (one rectangle, drawn by the focused control
// only) and their outlines: in colours of the palette that stand out from what lies around them
// by at least 3:1 (WCAG's non-text contrast), whatever the palette: light, dark or high contrast.

// The colour of the focus rectangle on `background`: the palette's highlight where it stands
// out enough, the text colour of that background otherwise.
QColor FocusFrameColor(const QPalette& palette, QPalette::ColorRole background);

// Draws the focus rectangle along the inside of `rect`.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QPalette& palette,
                    QPalette::ColorRole background);

// The colour of a control's outline (a group box's frame, a button's edge) on `background`: the
// least of the background's text colour mixed into the background that stands out from it by
// 3:1, so that the outline stays quiet under a light palette and is still seen under a dark or
// high-contrast one.
QColor OutlineColor(const QPalette& palette, QPalette::ColorRole background);

// The contrast ratio of two colours as WCAG defines it, from 1 (alike) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);
