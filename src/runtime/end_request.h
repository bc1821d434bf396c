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

// A request to give up the work at hand, which the user makes while the window waits for it
// (Cancel in the box that shows while a save waits for another program). Work that waits checks
// it where it checks EndRequested, and only where stopping changes nothing of the user's; it
// then throws EGivenUp, which is no failure either and is shown nowhere. Whoever starts such work
// clears the request first.
void RequestGiveUp() noexcept;
void ClearGiveUp() noexcept;
bool GiveUpRequested() noexcept;

class EGivenUp {};

// Throws EEndRequested or EGivenUp when either is asked for.
void StopIfAsked();
