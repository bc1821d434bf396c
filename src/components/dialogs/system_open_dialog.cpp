#include "components/dialogs/system_open_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>

#include "components/dialogs/dialog_owner.h"
#include "components/dialogs/file_name_field.h"
#include "components/foundation/control.h"
#include "components/foundation/property_table.h"
#include "components/foundation/settling_placement.h"
#include "components/foundation/window_frame.h"

namespace {

constexpr TProperty<TSystemOpenDialog> kSystemOpenDialogProperties[] = {
    Property<&TSystemOpenDialog::SetFilter>("Filter"),
    Property<&TSystemOpenDialog::SetFilterIndex>("FilterIndex"),
    Property<&TSystemOpenDialog::SetDefaultExt>("DefaultExt"),
    Property<&TSystemOpenDialog::SetFileName>("FileName"),
    Property<&TSystemOpenDialog::SetTitle>("Title"),
};

}  // namespace

QStringList NameFiltersFromFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList nameFilters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // The toolkit reads the patterns from the parentheses; several are separated by ";".
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    nameFilters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return nameFilters;
}

bool IsNamePattern(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

namespace {

// The toolkit's dialog, taking a confirmed pattern as a filter. It declares no meta-object of
// its own on purpose: QFileDialogPrivate::canBeNativeDialog (Qt 5 and 6) offers the desktop's own
// dialog only to a dialog whose meta-object is QFileDialog's.
class TToolkitFileDialog : public QFileDialog {
 public:
  TToolkitFileDialog() = default;

  // Centres the dialog's frame on the screen of `ownerWindow` (on the primary screen without
  // one). Until the dialog's own frame is known, the owner's stands in: the same window manager
  // has framed it alike.
  void CentreOnScreen(const QWidget* ownerWindow) {
    QPointer<QScreen> screen = ownerWindow != nullptr ? ownerWindow->screen() : nullptr;
    if (screen == nullptr)
      screen = QGuiApplication::primaryScreen();
    if (!testAttribute(Qt::WA_Resized))
      resize(sizeHint());
    const QMargins standIn =
        ownerWindow != nullptr && ownerWindow->isVisible() ? KnownFrame(*ownerWindow) : QMargins();
    placement_.Place(
        *this,
        [screen](const QMargins& frame, const QSize& size) {
          return CentredFrame(screen, frame, size);
        },
        standIn);
  }

  void accept() override {
    // The desktop's own dialog has closed already when it confirms; Execute deals with it.
    if (testAttribute(Qt::WA_DontShowOnScreen) || !ApplyTypedPattern())
      QFileDialog::accept();
  }

 private:
  // When the file name field holds a pattern ("*.dat", "sub/*", "*.dat;*.txt"), goes to its
  // folder, if it names one, and shows only the files that match it, the way picking a type
  // does; the pattern stays in the field. False when the field holds a plain name.
  bool ApplyTypedPattern() {
    QLineEdit* edit = TFileNameField::Of(*this);
    auto* files = findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    if (edit == nullptr || files == nullptr || !IsNamePattern(edit->text()))
      return false;
    const QString typed = edit->text();
    const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
    const QString patterns = typed.mid(slash + 1);
    if (slash >= 0) {
      const QString folder = QDir::cleanPath(directory().absoluteFilePath(typed.left(slash + 1)));
      if (QFileInfo(folder).isDir())
        setDirectory(folder);
    }
    const QStringList filters =
        patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    if (!filters.isEmpty())
      files->setNameFilters(filters);
    edit->setText(patterns);
    return true;
  }

 protected:
  bool event(QEvent* event) override {
    const bool handled = QFileDialog::event(event);
    placement_.EventHandled(*this, event->type());
    return handled;
  }

 private:
  TSettlingPlacement placement_;
};

}  // namespace

TSystemOpenDialog::TSystemOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

TSystemOpenDialog::~TSystemOpenDialog() = default;

std::string TSystemOpenDialog::LocalFileName() const {
  return QFile::encodeName(fileName_).toStdString();
}

QFileDialog& TSystemOpenDialog::PreparedDialog() {
  if (!dialog_) {
    // No parent widget: the dialog lives as long as this component, whatever becomes of the
    // window; it is tied to the window for the window system only (Execute).
    dialog_ = std::make_unique<TToolkitFileDialog>();
    // The descriptions alone in the list of types.
    dialog_->setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
    // One dialog for Save and Load alike: any name is taken, one that does not exist yet as
    // well as an existing one, without a question. Desktop dialogs take new names only when
    // they save, so the dialog is a saving one, with a button that suits both uses.
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setLabelText(QFileDialog::Accept, QStringLiteral("&OK"));
    new TFileNameField(*dialog_);
    initialSidebar_ = dialog_->sidebarUrls();
    initialViewMode_ = static_cast<int>(dialog_->viewMode());
  }
  QFileDialog& dialog = *dialog_;
  dialog.setWindowTitle(title_);
  const QStringList nameFilters = NameFiltersFromFilter(filter_);
  dialog.setNameFilters(nameFilters);
  if (filterIndex_ >= 1 && filterIndex_ <= nameFilters.size()) {
    dialog.selectNameFilter(nameFilters[filterIndex_ - 1]);
  }
  dialog.setDefaultSuffix(defaultExt_);
  // What the user changed in an earlier run goes back to how it was: the folders visited, the
  // bookmarks and the view.
  dialog.setHistory({});
  dialog.setSidebarUrls(initialSidebar_);
  dialog.setViewMode(static_cast<QFileDialog::ViewMode>(initialViewMode_));
  if (fileName_.isEmpty()) {
    // Not the toolkit's last visited directory: with nothing confirmed yet, the dialog starts
    // where the program was started, with an empty name.
    dialog.setDirectory(QDir::currentPath());
    if (QLineEdit* edit = TFileNameField::Of(dialog))
      edit->clear();
  } else {
    const QFileInfo file(fileName_);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
  return dialog;
}

bool TSystemOpenDialog::Execute() {
  QFileDialog& dialog = PreparedDialog();
  const auto* owner = dynamic_cast<const TControl*>(Owner());
  // Placed before it is tied to its owner the first time: tying it makes its system window, and
  // only a window without one yet is put by its frame's corner as it maps (settling_placement.h).
  static_cast<TToolkitFileDialog&>(dialog).CentreOnScreen(
      owner != nullptr ? owner->Widget().window() : nullptr);
  MakeTransientFor(dialog, owner != nullptr ? &owner->Widget() : DialogOwner());
  for (;;) {
    const int result = dialog.exec();
    // The loop may have been ended from outside (the program is told to end): out of sight.
    if (dialog.isVisible())
      dialog.hide();
    if (result != QDialog::Accepted)
      return false;
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
      return false;
    const QFileInfo file(chosen);
    if (!IsNamePattern(file.fileName())) {
      fileName_ = chosen;
      return true;
    }
    // A desktop dialog that closed on a pattern opens again on it; it is never a file name.
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
}

void TSystemOpenDialog::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kSystemOpenDialogProperties, *this, name, value))
    TComponent::SetProperty(name, value);
}
