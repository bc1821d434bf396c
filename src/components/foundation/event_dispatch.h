#pragma once

#include <exception>

#include "components/foundation/object.h"

// Raises an event on behalf of the toolkit, for input from the user. This is the one place
// where handlers are called from inside the toolkit's own frames, and no exception may unwind
// through those: whatever a handler throws is caught here and handed to the failure handler
// (the application's error handling, TApplication::HandleEventFailure), and the toolkit carries
// on with its next event. Changes made by the program raise their events directly instead, so that
// failures reach the code that made the change.
void DispatchEvent(const TNotifyEvent& event, TObject* Sender) noexcept;

// Where DispatchEvent sends a failure. Also for other toolkit callbacks of the layer.
void HandleEventFailure(std::exception_ptr failure) noexcept;

// The application object installs its error handling here while it exists; without a handler,
// as when a form is used on its own, failures are written to standard error.
using TEventFailureHandler = void (*)(std::exception_ptr failure) noexcept;
void SetEventFailureHandler(TEventFailureHandler handler) noexcept;
