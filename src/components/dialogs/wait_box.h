#pragma once

#include <functional>
#include <string>

// Work that may wait for other programs (a save waiting for another program's lock, the look
// through a folder that someone flooded with names) runs on a thread of its own, so that the
// window's thread goes on with its message loop: the windows repaint and answer the desktop
// (which offers to kill a window that has not answered for a few seconds). Input to the
// program's windows is held back meanwhile and comes afterwards: the work acts on what the
// window held when it began.
//
// Work that lasts longer than a moment gets a busy pointer and a box above the window with the
// caption, the text and a Cancel button; Cancel, Escape or closing the box asks the work to give
// up (RequestGiveUp, end_request.h), which it does where that changes nothing of the user's. A
// program that is told to end asks the same.
//
// The work must not touch the window or its components. Whatever it throws is thrown again here,
// on the window's thread, once it has ended (EGivenUp for work that gave up).
struct TWaitBoxRequest {
  std::string Caption;
  std::string Text;  // line breaks as CR LF
};
void RunWithWaitBox(const TWaitBoxRequest& request, const std::function<void()>& work);
