#include "components/dialogs/file_name_field.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// The dialog's list of the shown folder's files; its table view shares the list's marks.
QAbstractItemView* FileList(const QFileDialog& dialog) {
  return dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

QFileSystemModel* Files(const QFileDialog& dialog) {
  return dialog.findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
}

// The part of a typed path that names the entry in its folder.
QString LastPart(const QString& path) {
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

QLineEdit* TFileNameField::Of(const QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

TFileNameField::TFileNameField(QFileDialog& dialog)
    : QObject(&dialog), dialog_(dialog), edit_(Of(dialog)) {
  if (edit_ == nullptr)
    return;
  // The completer stays the dialog's, asked for the names here; the field itself completes
  // nothing any more.
  completer_ = edit_->completer();
  edit_->setCompleter(nullptr);
  // The dialog has two handlers of the text's changes: one marks in the list whatever the text
  // names on its way (see the class's comment), the other sets its OK button from the text. Up
  // to Qt 6.6 they are slots connected by name, from 6.7 private functions connected by
  // pointer, which no name reaches (a disconnection by the old name fails there, and the marks
  // came back). What holds in every version is that both are connections of the field's text to
  // the dialog: all of them go, and the field puts the marks itself and has the dialog set its
  // button again.
  QObject::disconnect(edit_, &QLineEdit::textChanged, &dialog, nullptr);
  connect(edit_, &QLineEdit::textChanged, this, [this] {
    if (edit_->hasFocus()) {
      Suggest();
      MarkOnlyTheNamedEntry();
    } else {
      suggestion_.clear();
    }
    SetOkButton();
  });
  // The suggestion shows only with the cursor at the end of the text.
  connect(edit_, &QLineEdit::cursorPositionChanged, edit_, qOverload<>(&QWidget::update));
  // A folder's names come in the background: the letters typed into it are completed once they
  // have.
  if (QFileSystemModel* files = Files(dialog)) {
    connect(files, &QFileSystemModel::directoryLoaded, this, [this] {
      if (edit_->hasFocus() && suggestion_.isEmpty())
        Suggest();
    });
  }
  edit_->installEventFilter(this);
}

void TFileNameField::Suggest() {
  const QString before = suggestion_;
  suggestion_.clear();
  const QString text = edit_->text();
  const QString typedName = LastPart(text);
  // Nothing of a name typed yet, or several names in quotes: nothing to complete.
  if (completer_ != nullptr && !typedName.isEmpty() && !text.contains(QLatin1Char('"'))) {
    completer_->setCompletionPrefix(text);
    if (completer_->completionCount() > 0) {
      // The completer gives the entry's path relative to the shown folder, or whole: only its
      // name is compared with the letters typed.
      const QString name = LastPart(completer_->currentCompletion());
      if (name.size() > typedName.size() && name.startsWith(typedName))
        suggestion_ = name.mid(typedName.size());
    }
  }
  if (suggestion_ != before)
    edit_->update();
}

void TFileNameField::AcceptSuggestion() {
  const QString rest = suggestion_;
  suggestion_.clear();
  edit_->end(false);
  edit_->insert(rest);
}

void TFileNameField::PaintSuggestion() {
  if (suggestion_.isEmpty() || !edit_->hasFocus() || edit_->hasSelectedText() ||
      edit_->cursorPosition() != edit_->text().size())
    return;
  // The toolkit's cursor rectangle reaches five pixels to the left of the cursor, where the next
  // letter would go.
  const QRect cursor = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const QMargins margins = edit_->textMargins();
  const QRect room = edit_->contentsRect().marginsRemoved(margins);
  const QRect place(QPoint(cursor.left() + 5, cursor.top()), QPoint(room.right(), cursor.bottom()));
  if (place.width() <= 0)
    return;
  QPainter painter(edit_);
  painter.setClipRect(room);
  painter.setFont(edit_->font());
  painter.setPen(edit_->palette().color(QPalette::PlaceholderText));
  const QString shown =
      QFontMetrics(edit_->font()).elidedText(suggestion_, Qt::ElideRight, place.width());
  painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void TFileNameField::SetOkButton() {
  // Setting the mode that the dialog has changes nothing but its OK button, which the dialog
  // then enables and names from the text and the marks, as its own handler did (Qt 6.4 to
  // 6.11; only the mode for folders fills the list of types again).
  dialog_.setFileMode(dialog_.fileMode());
}

void TFileNameField::MarkOnlyTheNamedEntry() {
  QAbstractItemView* list = FileList(dialog_);
  QFileSystemModel* files = Files(dialog_);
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
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (suggestion_.isEmpty())
        return false;
      const auto& press = *static_cast<QKeyEvent*>(event);
      const bool atEnd =
          !edit_->hasSelectedText() && edit_->cursorPosition() == edit_->text().size();
      // Not Tab: Tab moves the focus whatever is shown, so that it does the same for the users
      // of a screen reader, who are not told of the greyed suggestion.
      const bool takes = press.modifiers() == Qt::NoModifier && atEnd &&
                         (press.key() == Qt::Key_Right || press.key() == Qt::Key_End);
      if (!takes)
        return false;
      AcceptSuggestion();
      return true;
    }
    case QEvent::FocusOut:
      suggestion_.clear();
      return false;
    case QEvent::Paint:
      if (painting_ || suggestion_.isEmpty())
        return false;
      // The field paints itself first; the suggestion goes on top, within the same painting.
      painting_ = true;
      QCoreApplication::sendEvent(edit_, event);
      painting_ = false;
      PaintSuggestion();
      return true;
    default:
      return false;
  }
}
