#include "components/dialogs/file_name_field.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The dialog's list of the shown folder's files; its table view shares the list's marks.
QAbstractItemView* FileList(const QFileDialog& dialog) {
  return dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

}  // namespace

QLineEdit* TFileNameField::Of(const QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

TFileNameField::TFileNameField(QFileDialog& dialog)
    : QObject(&dialog), dialog_(dialog), edit_(Of(dialog)) {
  if (edit_ == nullptr)
    return;
  if (QCompleter* completer = edit_->completer()) {
    completer->setCompletionMode(QCompleter::InlineCompletion);
    // After the field's own handler, which has put the suggestion in.
    connect(completer, qOverload<const QString&>(&QCompleter::highlighted), this,
            [this](const QString& completion) { Suggested(completion); });
  }
  // The dialog's own handler marks in the list whatever entry the text names on its way, a folder
  // of the path or the suggestion's file, anywhere, and takes the marks back at the next letter:
  // a storm of selection events for every letter, which a screen reader, busy with them, speaks
  // long after the user has gone on. The marks are this field's alone then; where the toolkit
  // names its handler otherwise, it stays, and its marks are put right after it.
  QObject::disconnect(edit_, SIGNAL(textChanged(QString)), &dialog,
                      SLOT(_q_autoCompleteFileName(QString)));
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (edit_->hasFocus())
      MarkOnlyTheNamedEntry();
  });
  edit_->installEventFilter(this);
}

bool TFileNameField::Suggesting() const {
  if (edit_ == nullptr || suggestionStart_ < 0 || edit_->text() != suggestedText_ ||
      !edit_->hasSelectedText())
    return false;
  const int start = edit_->selectionStart();
  return start == suggestionStart_ &&
         start + static_cast<int>(edit_->selectedText().size()) == edit_->text().size();
}

QString TFileNameField::Typed() const {
  if (edit_ == nullptr)
    return {};
  return Suggesting() ? edit_->text().left(suggestionStart_) : edit_->text();
}

void TFileNameField::Suggested(const QString& completion) {
  // The field puts the completion after the letters before the cursor and selects what it
  // added; it may do so before or after this runs (it ties itself to the completer anew at
  // every focus), so the outcome is worked out here the way the field works it out.
  const int cursor = edit_->cursorPosition();
  suggestedText_ = edit_->text().left(cursor) + completion.mid(cursor);
  suggestionStart_ = suggestedText_.size() > cursor ? cursor : -1;
}

void TFileNameField::DropSuggestion() {
  if (!Suggesting())
    return;
  const QString typed = Typed();
  suggestionStart_ = -1;
  edit_->setText(typed);
  // Also when the focus has gone: the dialog takes its choice from the marks in the list.
  MarkOnlyTheNamedEntry();
}

void TFileNameField::AcceptSuggestion() {
  suggestionStart_ = -1;
  edit_->deselect();
  edit_->end(false);
}

bool TFileNameField::TypedAlongTheSuggestion(const QKeyEvent& press) {
  constexpr auto kCommandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const QString letters = press.text();
  if (letters.isEmpty() || (press.modifiers() & kCommandKeys) != 0 || !Suggesting() ||
      !edit_->selectedText().startsWith(letters))
    return false;
  // The letters are the suggestion's next ones: the text stays as it is, the suggestion only
  // starts later. Typing it over would have the field replace its whole text twice for each
  // letter, and a screen reader tell each change.
  const int end = static_cast<int>(suggestedText_.size());
  suggestionStart_ += static_cast<int>(letters.size());
  if (suggestionStart_ == end) {
    suggestionStart_ = -1;
    edit_->deselect();
    edit_->end(false);
  } else {
    // As the field shows a suggestion: selected from the end back to the cursor.
    edit_->setSelection(end, suggestionStart_ - end);
  }
  return true;
}

void TFileNameField::MarkOnlyTheNamedEntry() {
  QAbstractItemView* list = FileList(dialog_);
  auto* files = dialog_.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
  if (list == nullptr || files == nullptr || list->selectionModel() == nullptr)
    return;
  QItemSelectionModel& marks = *list->selectionModel();
  // The entry of the shown folder that the text names as a path of its own, if any. A name
  // that only the dialog's own reading gives a meaning ("~/x", several quoted names) marks
  // nothing; the dialog then reads the text itself.
  const QString text = edit_->text();
  QModelIndex named;
  if (!text.isEmpty() && !text.startsWith(QLatin1Char('~')) && !text.contains(QLatin1Char('"'))) {
    const QString path = QDir::cleanPath(dialog_.directory().absoluteFilePath(text));
    named = files->index(path);
    if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(list->model()))
      named = proxy->mapFromSource(named);
    if (named.isValid() && named.parent() != list->rootIndex())
      named = QModelIndex();
  }
  const QModelIndexList marked = marks.selectedRows();
  if (named.isValid()) {
    if (marked.size() != 1 || marked.first() != named)
      marks.select(named, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else if (marks.hasSelection()) {
    marks.clearSelection();
  }
}

bool TFileNameField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_)
    return false;
  if (event->type() == QEvent::KeyPress) {
    const auto& press = *static_cast<QKeyEvent*>(event);
    const int key = press.key();
    if (TypedAlongTheSuggestion(press))
      return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      DropSuggestion();
    } else if (key == Qt::Key_Tab && Suggesting()) {
      AcceptSuggestion();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // The field would keep the suggestion as typed text when it lets go of its selection; a
    // window that merely becomes inactive keeps both.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      DropSuggestion();
  }
  return false;
}
