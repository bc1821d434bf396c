#include "app/fatal_report.h"

#include "components/dialogs/message_box.h"
#include "runtime/failure_text.h"

void ShowFatalReport(const std::exception_ptr& failure) noexcept {
  try {
    MessageBox({.Text = FatalReportText(DescribeFailure(failure)),
                .Caption = "Exception occured",
                .Type = mtConfirmation,
                .Buttons = {mbOK},
                .DefaultButton = mbOK});
  } catch (...) {
    // Nothing is left to tell it with; the program ends all the same.
  }
}
