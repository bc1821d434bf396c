#pragma once

#include <exception>

// The fatal report: the box that tells the user which failure ends the program,
//   "Exception occured: <message> at $XXXXXXXX" CR LF "Program is terminated."
// with the caption "Exception occured", the question icon and a single OK. Returns when the box
// is closed (or could not be shown); the program then ends. The toolkit must be connected.
void ShowFatalReport(const std::exception_ptr& failure) noexcept;
