#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QFileDialog;
class QKeyEvent;
class QLineEdit;

// The file name field of the toolkit's file dialog, made to take exactly what the user types.
//
// Completion is inline: the rest of the name that the field suggests follows the typed letters,
// selected, in the field itself. The toolkit's list of completions is a window of its own that
// holds the keyboard while it shows; on X11 without a compositing manager it is drawn as a black
// block, and on a Wayland compositor a key that arrives while it closes goes to the closing
// window and is lost. Inline, no window other than the dialog ever takes a key.
//
// A suggestion is only a suggestion: Enter, OK and anything that takes the focus away confirm
// the letters typed, without it. Tab, Right or End take it into the name (or a click in it); the
// next letter typed replaces it. Without this, typing "eq" to save a new file "eq" beside an
// existing "eq.dat" would replace eq.dat, without a question.
//
// And the dialog's list of files never speaks for the field while the user types: the toolkit
// marks in the list the entries that the typed text names on its way (a folder, when the path
// passes through the one shown), and may leave such marks behind; a marked folder then stood
// first in the dialog's choice, greyed out OK and left Enter without effect. While the field has
// the focus, the list marks at most the one entry of the folder shown that the text names.
class TFileNameField : public QObject {
 public:
  // Attaches to the dialog's field; lives as the dialog's child.
  explicit TFileNameField(QFileDialog& dialog);

  // The field, or nullptr when the toolkit's dialog has none (its layout changed).
  static QLineEdit* Of(const QFileDialog& dialog);

  // The letters typed, without the suggestion that follows them, if the field shows one.
  QString Typed() const;
  bool Suggesting() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Suggested(const QString& completion);
  void DropSuggestion();
  void AcceptSuggestion();
  void MarkOnlyTheNamedEntry();
  // Takes a press of the next letters of the suggestion shown, true when it did.
  bool TypedAlongTheSuggestion(const QKeyEvent& press);

  QFileDialog& dialog_;
  QLineEdit* edit_;
  // The field's text when the completer last suggested, and where the suggestion starts in it.
  QString suggestedText_;
  int suggestionStart_ = -1;
};
