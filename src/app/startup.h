#pragma once

// The first steps of the program, before any window exists.

// Floating-point arithmetic as the program relies on it: rounding to nearest, every
// floating-point exception masked and no exception flag raised. An invalid operation, a
// division by zero or an overflow then yields NaN or an infinity and never stops the program;
// reading a negative or infinite factor from an equalizer file depends on it.
void SetUpFloatingPoint();

// The program talks to the user through its window and message boxes only, never on standard
// output or standard error: from here on the toolkit's own messages (warnings about its
// environment and the like) are dropped. A fatal one still reaches standard error, since the
// toolkit ends the process right after it and there is no other way left to tell why.
void QuietToolkitMessages();
