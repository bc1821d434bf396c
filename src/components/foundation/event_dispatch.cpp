#include "components/foundation/event_dispatch.h"

#include "runtime/failure_text.h"

namespace {

TEventFailureHandler failureHandler = nullptr;

}  // namespace

void DispatchEvent(const TNotifyEvent& event, TObject* Sender) noexcept {
  if (!event)
    return;
  try {
    // A copy: the handler may rebind the very event that is running.
    const TNotifyEvent handler = event;
    handler(Sender);
  } catch (...) {
    HandleEventFailure(std::current_exception());
  }
}

void HandleEventFailure(std::exception_ptr failure) noexcept {
  if (failureHandler != nullptr) {
    failureHandler(std::move(failure));
  } else {
    // No application to show it, as when a form is used on its own.
    ReportToConsole(failure);
  }
}

void SetEventFailureHandler(TEventFailureHandler handler) noexcept {
  failureHandler = handler;
}
