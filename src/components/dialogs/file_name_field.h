#pragma once

#include <QObject>
#include <QString>

class QCompleter;
class QEvent;
class QFileDialog;
class QLineEdit;

// The file name field of the toolkit's file dialog, made to take exactly what the user types.
//
// The field holds the letters typed and nothing else. The rest of a name that completes them is
// shown after the cursor, greyed, without being part of the text; Right or End at the end of the
// text take it in. Tab moves the focus on, as it does everywhere, suggestion or none. Enter, OK and
// anything else confirm the letters typed: typing "eq" to save a new file "eq" beside an existing
// "eq.dat" never replaces eq.dat.
//
// The toolkit offers two other ways, and both failed users. Its list of completions is a window
// of its own that holds the keyboard while it shows: on X11 without a compositing manager it is
// drawn as a black block, and on a Wayland compositor a key that arrives while it closes goes to
// the closing window and is lost. Its inline completion puts the suggestion into the text,
// selected, and replaces the whole text at every letter: a screen reader, told of each change
// and each selection, spoke what came after a typed path half a minute late.
//
// And the dialog's list of files never speaks for the field while the user types: the toolkit
// marks in the list every entry that the typed text names on its way (a folder, when the path
// passes through the one shown), and unmarks it at the next letter, a storm of events for a
// screen reader, and may leave such a mark behind: a marked folder then stood first in the
// dialog's choice, greyed out OK and left Enter without effect. While the field has the focus,
// the list marks at most the one entry of the folder shown that the text names. The dialog's
// own handlers of the text are off on every version of the toolkit, and the dialog is asked to
// set its OK button after each change instead.
class TFileNameField : public QObject {
 public:
  // Attaches to the dialog's field; lives as the dialog's child.
  explicit TFileNameField(QFileDialog& dialog);

  // The field, or nullptr when the toolkit's dialog has none (its layout changed).
  static QLineEdit* Of(const QFileDialog& dialog);

  // The letters that would complete the text, as shown after it; empty when none are shown.
  QString Suggestion() const { return suggestion_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Suggest();
  void AcceptSuggestion();
  void PaintSuggestion();
  void MarkOnlyTheNamedEntry();
  void SetOkButton();

  QFileDialog& dialog_;
  QLineEdit* edit_;
  QCompleter* completer_ = nullptr;  // the dialog's, taken from the field
  QString suggestion_;
  bool painting_ = false;  // the field paints itself, before the suggestion goes on top
};
