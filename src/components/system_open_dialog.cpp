#include "components/system_open_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "components/control.h"
#include "components/property_table.h"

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

TSystemOpenDialog::TSystemOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

TSystemOpenDialog::~TSystemOpenDialog() = default;

std::string TSystemOpenDialog::LocalFileName() const {
  return QFile::encodeName(fileName_).toStdString();
}

QFileDialog& TSystemOpenDialog::PreparedDialog() {
  if (!dialog_) {
    // No parent: the dialog belongs to the desktop, not to the window.
    dialog_ = std::make_unique<QFileDialog>();
    // The descriptions alone in the list of types.
    dialog_->setOptions(QFileDialog::HideNameFilterDetails | QFileDialog::DontConfirmOverwrite);
    // One dialog for Save and Load alike: any name is taken, one that does not exist yet as
    // well as an existing one, without a question. Desktop dialogs take new names only when
    // they save, so the dialog is a saving one, with a button that suits both uses.
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setLabelText(QFileDialog::Accept, QStringLiteral("&OK"));
  }
  QFileDialog& dialog = *dialog_;
  dialog.setWindowTitle(title_);
  const QStringList nameFilters = NameFiltersFromFilter(filter_);
  dialog.setNameFilters(nameFilters);
  if (filterIndex_ >= 1 && filterIndex_ <= nameFilters.size()) {
    dialog.selectNameFilter(nameFilters[filterIndex_ - 1]);
  }
  dialog.setDefaultSuffix(defaultExt_);
  if (fileName_.isEmpty()) {
    // Not the toolkit's last visited directory, which it even carries over from earlier runs:
    // with nothing confirmed yet, the dialog starts where the program was started.
    dialog.setDirectory(QDir::currentPath());
  } else {
    const QFileInfo file(fileName_);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
  return dialog;
}

void TSystemOpenDialog::CentreOnScreen(QFileDialog& dialog) const {
  // The screen of the owning window, if it has one.
  const QScreen* screen = nullptr;
  if (const auto* owner = dynamic_cast<const TControl*>(Owner()))
    screen = owner->Widget().screen();
  if (screen == nullptr)
    screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  if (!dialog.testAttribute(Qt::WA_Resized))
    dialog.resize(dialog.sizeHint());
  QRect placed(QPoint(), dialog.size());
  placed.moveCenter(screen->availableGeometry().center());
  dialog.move(placed.topLeft());
}

bool TSystemOpenDialog::Execute() {
  QFileDialog& dialog = PreparedDialog();
  CentreOnScreen(dialog);
  // Let go of the dialog afterwards, so that nothing the user did in it (a name typed, a
  // folder or a type chosen, then Cancel) carries over to the next run.
  const std::unique_ptr<QFileDialog> used = std::move(dialog_);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty())
    return false;
  fileName_ = chosen.first();
  return true;
}

void TSystemOpenDialog::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (!SetListedProperty(kSystemOpenDialogProperties, *this, name, value))
    TComponent::SetProperty(name, value);
}
