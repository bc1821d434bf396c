#include "components/system_open_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "components/property_value.h"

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

QFileDialog& TSystemOpenDialog::PreparedDialog() {
  if (!dialog_) {
    // The dialog belongs to the desktop, not to the window, and looks the same everywhere.
    dialog_ = std::make_unique<QFileDialog>();
    dialog_->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    // A name that does not exist yet is accepted, so that the same dialog serves Save.
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  }
  QFileDialog& dialog = *dialog_;
  dialog.setWindowTitle(title_);
  const QStringList nameFilters = NameFiltersFromFilter(filter_);
  dialog.setNameFilters(nameFilters);
  if (filterIndex_ >= 1 && filterIndex_ <= nameFilters.size()) {
    dialog.selectNameFilter(nameFilters[filterIndex_ - 1]);
  }
  dialog.setDefaultSuffix(defaultExt_);
  if (!fileName_.isEmpty()) {
    const QFileInfo file(fileName_);
    dialog.setDirectory(file.absolutePath());
    dialog.selectFile(file.fileName());
  }
  return dialog;
}

bool TSystemOpenDialog::Execute() {
  QFileDialog& dialog = PreparedDialog();
  if (dialog.exec() != QDialog::Accepted)
    return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty())
    return false;
  fileName_ = chosen.first();
  return true;
}

void TSystemOpenDialog::SetProperty(std::string_view name, const TPropertyValue& value) {
  if (name == "Filter") {
    SetFilter(QString::fromStdString(value.AsString()));
  } else if (name == "FilterIndex") {
    SetFilterIndex(value.AsInteger());
  } else if (name == "DefaultExt") {
    SetDefaultExt(QString::fromStdString(value.AsString()));
  } else if (name == "FileName") {
    SetFileName(QString::fromStdString(value.AsString()));
  } else if (name == "Title") {
    SetTitle(QString::fromStdString(value.AsString()));
  } else {
    TComponent::SetProperty(name, value);
  }
}
