#pragma once

class TComponent;

// Fits the fonts of the labels that an owner holds to their captions. Labels that their
// description gives the same font share the one chosen for them all, so that they keep one look:
// the face and size in which the longest of their captions still fits its label (see
// FittingCaptionFont). Labels without a caption or without a font of their own are left alone.
// It needs every face the labels ask for loaded, which can take longer than building a whole
// window: call it once the window is on its way to the screen, before its first frame.
void FitLabelFonts(TComponent& owner);
