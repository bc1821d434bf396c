#pragma once

// The user's national settings that number text depends on, read once at start-up.

// The decimal separator of the user's locale (LC_NUMERIC, as the environment names it), or "."
// when the locale cannot be loaded or its separator is not a single byte. The process's own
// C-library locale is switched to the user's for the reading and put back right after, so call
// this while the process has one thread only.
char NationalDecimalSeparator();

// Makes the national decimal separator the separator of number text (SetDecimalSeparator).
void ReadNationalSettings();
