#pragma once

// Makes queryAccessibleInterface hand out a frame (window) for every TForm, named by its
// caption: without it the toolkit takes a form for a plain widget, which screen readers announce
// as a "filler" with no name.
void InstallFormAccessibility();
