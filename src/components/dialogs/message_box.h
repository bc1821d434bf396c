#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/dialogs/beep.h"

// The system's message boxes. They belong to the main window once it shows (DialogOwner), stay
// above it, open in the middle of the screen (on GNOME's Wayland compositor, which places modal
// dialogs itself, centred on the window: gnome_shell.h) and run their own modal loop until they
// are answered.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn { mbOK, mbYes, mbNo };
enum TModalResult { mrNone, mrOK, mrYes, mrNo };

struct TMessageBoxRequest {
  std::string Text;  // line breaks as CR LF
  std::string Caption;
  TMsgDlgType Type = mtInformation;
  std::vector<TMsgDlgBtn> Buttons = {mbOK};
  TMsgDlgBtn DefaultButton = mbOK;
  // Rings the display's bell with this tone before the box appears, for failures that end the
  // program.
  std::optional<TTone> Beep = std::nullopt;
};

// Shows the box and waits for the answer. Escape, or closing the box, answers No where there is
// a No button and OK otherwise; a box that cannot be shown answers mrNone.
TModalResult MessageBox(const TMessageBoxRequest& request);

// Tests answer boxes without showing them: while set, MessageBox hands every request to it
// instead and returns its answer.
using TMessageBoxHook = std::function<TModalResult(const TMessageBoxRequest&)>;
void SetMessageBoxHook(TMessageBoxHook hook);
