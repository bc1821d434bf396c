#include "components/event_dispatch.h"

#include "components/application.h"
#include "runtime/failure_text.h"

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
  if (Application != nullptr) {
    Application->HandleEventFailure(std::move(failure));
  } else {
    // No application to show it, as when a form is used on its own.
    ReportToConsole(failure);
  }
}
