#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <string>

#include "components/foundation/component.h"

class QFileDialog;

// The system's file dialog as a non-visual component of a form; Save and Load share it, with a
// title of their own. It keeps its settings and the last confirmed path between runs, and
// nothing else: every run starts from these alone, whatever the user did in an earlier run that
// was cancelled. The toolkit's dialog behind it is made on first use and kept for the form's
// life, so that using it again and again costs no more memory than using it once.
//
// A name with a wildcard ("*.dat", "?.dat") that the user confirms is a pattern, never a file:
// it filters the list of files and the dialog stays open.
//
// The desktop's own dialog is used where the platform offers one (Qt::AA_DontUseNativeDialogs
// turns that off), the toolkit's otherwise. Either way the dialog belongs to the window of the
// form that owns the component (to DialogOwner without one), stays above it, and opens in the
// middle of the screen. Names are taken as typed: no extension is
// added, and an existing file is chosen without a question about replacing it. In the toolkit's
// dialog the name field takes the letters typed and shows the rest of a matching name greyed
// after them (file_name_field.h).
class TSystemOpenDialog : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TSystemOpenDialog";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TSystemOpenDialog(TComponent* AOwner);
  ~TSystemOpenDialog() override;

  // Pairs of description and file name pattern, all separated by "|": "DAT|*.dat|All|*".
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& value) { filter_ = value; }
  // 1-based index of the preselected pair.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int value) { filterIndex_ = value; }
  const QString& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& value) { defaultExt_ = value; }
  // The full path shown when the dialog opens and confirmed when it closes; empty at first.
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& value) { fileName_ = value; }
  // FileName as the file system spells it, for the program's own file functions.
  std::string LocalFileName() const;
  const QString& Title() const { return title_; }
  void SetTitle(const QString& value) { title_ = value; }

  // Shows the dialog and waits. True, with FileName set to the chosen path, when the user
  // confirmed a file; false, with FileName as it was, when the user cancelled or the dialog
  // could not be shown.
  bool Execute();

  // The toolkit's dialog that the next Execute shows, set up from the current settings. It is
  // made only when first needed, because building one costs more than the whole rest of the
  // window, and then kept.
  QFileDialog& PreparedDialog();

  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  QString filter_;
  int filterIndex_ = 1;
  QString defaultExt_;
  QString fileName_;
  QString title_;
  std::unique_ptr<QFileDialog> dialog_;
  // The dialog's bookmarks and view as made, to which every run returns.
  QList<QUrl> initialSidebar_;
  int initialViewMode_ = 0;
};

// The toolkit's name filters for a Filter text: "DAT|*.dat|All|*" gives "DAT (*.dat)" and
// "All (*)". A description without a pattern is dropped.
QStringList NameFiltersFromFilter(const QString& filter);

// True for a name that holds a wildcard of the toolkit's patterns ("*" or "?").
bool IsNamePattern(const QString& name);
