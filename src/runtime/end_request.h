#pragma once

// A request to end the program, as SIGTERM, SIGHUP and SIGINT make it. The handler of those
// signals records it here besides telling the message loop. Work that runs on the loop's thread
// and can take long (reading a file) asks at every step and stops, so that the program does not
// wait for it to end; the loop then ends the program.
//
// RequestEnd is safe to call from a signal handler. A request is never taken back: the program
// is ending.
void RequestEnd() noexcept;
bool EndRequested() noexcept;

// Thrown by work that stopped because the program is ending. It is not a failure and is shown
// nowhere: whoever started the work returns to the message loop.
class EEndRequested {};
