// The file dialog as the user meets it: where it opens, what it shows, which path a
// confirmation gives, and that nothing of a cancelled run is kept.

#include <QAbstractItemView>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "components/dialogs/file_name_field.h"
#include "components/dialogs/system_open_dialog.h"
#include "support/file_dialog_driver.h"
#include "support/temp_dir.h"

namespace {

QString Path(const TempDir& dir, const char* name) {
  return QString::fromStdString(dir.File(name));
}

QString DirOf(const TempDir& dir) {
  return QString::fromStdString(dir.Path().string());
}

// A dialog set up as the equalizer window's.
struct TFixture {
  TFixture() {
    dialog.SetFilter(QStringLiteral("DAT|*.dat|All|*"));
    dialog.SetTitle(QStringLiteral("Open file..."));
  }

  // Runs the dialog with `answer`; the result of Execute.
  bool Run(TFileDialogDriver::TAnswer answer) {
    TFileDialogDriver driver(std::move(answer));
    const bool confirmed = dialog.Execute();
    [&] {
      QVERIFY2(driver.Answered(), "no dialog was shown");
      QVERIFY2(!driver.LeftOpen(), "the dialog did not close");
    }();
    return confirmed;
  }

  TSystemOpenDialog dialog{nullptr};
  TempDir dir;
};

// The folder the name fields' cases type in: files on both sides of the remembered aa.dat, and a
// folder with a file.
void MakeTypingFolder(const TempDir& dir) {
  for (const char* name : {"aa.dat", "eq.dat", "zz.dat", "sub/inner.dat"}) {
    QDir(DirOf(dir)).mkpath(QFileInfo(Path(dir, name)).path());
    WriteBytes(dir.File(name), "kept");
  }
}
constexpr int kTypingFolderEntries = 4;

// Gives the dialog the focus in its name field, with the text selected as a user finds it, once
// the list shows the `entries` of the folder, which the toolkit reads in the background; false
// when the dialog did not get there.
bool ReadyToType(QFileDialog& dialog, int entries) {
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  if (edit == nullptr || list == nullptr)
    return false;
  dialog.activateWindow();
  if (!QTest::qWaitForWindowActive(&dialog))
    return false;
  edit->setFocus();
  edit->selectAll();
  return QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == entries; });
}

// The name field's own part, which shows the suggestion.
const TFileNameField* NameFieldOf(const QFileDialog& dialog) {
  for (QObject* child : dialog.children()) {
    if (const auto* field = dynamic_cast<const TFileNameField*>(child))
      return field;
  }
  return nullptr;
}

// The entries marked in the dialog's list, by name, joined with ",".
QString MarkedEntries(const QItemSelectionModel& marks) {
  QStringList names;
  for (const QModelIndex& row : marks.selectedRows())
    names << row.data().toString();
  names.sort();
  return names.join(QLatin1Char(','));
}

}  // namespace

class SystemOpenDialogTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The toolkit's dialog keeps a history in the user's settings; keep the tests out of them.
    QStandardPaths::setTestModeEnabled(true);
  }

  void confirmedNameIsTakenAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");  // relative to the directory the dialog opens on

    QTest::newRow("without an extension: none is added") << "preset"
                                                         << "preset";
    QTest::newRow("with .dat") << "preset.dat"
                               << "preset.dat";
    QTest::newRow("another extension") << "preset.txt"
                                       << "preset.txt";
    QTest::newRow("an existing file: no question") << "existing.dat"
                                                   << "existing.dat";
  }

  void confirmedNameIsTakenAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TFixture f;
    WriteBytes(f.dir.File("existing.dat"), "old");
    f.dialog.SetFileName(Path(f.dir, "first.dat"));  // opens on the test's directory

    // A question about replacing the file would be a message box over the dialog.
    bool asked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          asked = true;
          box->reject();
        }
      }
    });
    watch.start(10);

    QVERIFY(f.Run([&](QFileDialog& d) { TypeNameAndConfirm(d, typed); }));
    QVERIFY(!asked);
    QCOMPARE(f.dialog.FileName(), QDir(DirOf(f.dir)).filePath(expected));
    QCOMPARE(ReadBytes(f.dir.File("existing.dat")), "old");  // choosing writes nothing
  }

  // The user types into the field key by key, as the completer sees it, and confirms.
  void typedKeysGiveTheNameTyped_data() {
    // "%DIR%" stands for the folder the dialog shows, which is also the home ("~")
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("take");      // a key pressed after the letters
    QTest::addColumn<QString>("confirm");   // "Enter", or "OK" clicked with the mouse
    QTest::addColumn<QString>("expected");  // relative to that folder

    QTest::newRow("a new name that begins an existing one") << "eq"
                                                            << ""
                                                            << "Enter"
                                                            << "eq";
    QTest::newRow("the same, confirmed with the mouse") << "eq"
                                                        << ""
                                                        << "OK"
                                                        << "eq";
    // Tab moves the focus on whether a suggestion shows or not: a screen reader's user, who is
    // not told of it, meets the same Tab as everyone.
    QTest::newRow("Tab moves on and leaves the suggestion") << "e"
                                                            << "Tab"
                                                            << "OK"
                                                            << "e";
    QTest::newRow("a suggestion taken with Right") << "e"
                                                   << "Right"
                                                   << "OK"
                                                   << "eq.dat";
    QTest::newRow("... with End, in another folder") << "sub/in"
                                                     << "End"
                                                     << "Enter"
                                                     << "sub/inner.dat";
    // Letters that follow the suggestion only shorten it, up to the whole name.
    QTest::newRow("an existing name typed to its end") << "eq.dat"
                                                       << ""
                                                       << "Enter"
                                                       << "eq.dat";
    QTest::newRow("typed along the suggestion, stopped short") << "eq.d"
                                                               << ""
                                                               << "OK"
                                                               << "eq.d";
    QTest::newRow("typed along the suggestion, then away from it") << "eq.dxt"
                                                                   << ""
                                                                   << "Enter"
                                                                   << "eq.dxt";
    QTest::newRow("the full path of the file that sorts first") << "%DIR%/aa.dat"
                                                                << ""
                                                                << "Enter"
                                                                << "aa.dat";
    // The toolkit marked the home folder in its list on the way and kept the mark: OK stayed
    // grey and Enter did nothing.
    QTest::newRow("a path from the home, shown") << "~/aa.dat"
                                                 << ""
                                                 << "Enter"
                                                 << "aa.dat";
    QTest::newRow("a full path that stops short of an existing name") << "%DIR%/a"
                                                                      << ""
                                                                      << "Enter"
                                                                      << "a";
    QTest::newRow("into another folder") << "sub/x.dat"
                                         << ""
                                         << "Enter"
                                         << "sub/x.dat";
    QTest::newRow("from the top of the file system, with its many folders") << "%DIR%/zz.dat"
                                                                            << ""
                                                                            << "OK"
                                                                            << "zz.dat";
  }

  void typedKeysGiveTheNameTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, take);
    QFETCH(QString, confirm);
    QFETCH(QString, expected);
    TFixture f;
    MakeTypingFolder(f.dir);
    // The field opens on the remembered name, selected, and the list marks that file.
    f.dialog.SetFileName(Path(f.dir, "aa.dat"));
    typed.replace(QStringLiteral("%DIR%"), DirOf(f.dir));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", DirOf(f.dir).toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });

    QStringList windows;  // other windows shown while the user typed
    bool ready = false;
    bool suggested = true;
    bool tabbedAway = false;
    const bool confirmed = f.Run([&](QFileDialog& d) {
      auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ready = ReadyToType(d, kTypingFolderEntries);
      if (!ready)
        return;
      for (const QChar letter : typed) {
        QTest::keyClicks(edit, QString(letter));
        QTest::qWait(5);
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != &d && w->isVisible())
            windows << w->metaObject()->className();
        }
      }
      // A user presses the key once the suggestion shows; another folder's names come in the
      // background, after the letters that lead there.
      if (!take.isEmpty()) {
        const TFileNameField* field = NameFieldOf(d);
        suggested =
            field != nullptr && QTest::qWaitFor([&] { return !field->Suggestion().isEmpty(); });
      }
      if (take == QLatin1String("Tab")) {
        QTest::keyClick(edit, Qt::Key_Tab);
        tabbedAway = !edit->hasFocus();
      } else if (take == QLatin1String("Right"))
        QTest::keyClick(edit, Qt::Key_Right);
      else if (take == QLatin1String("End"))
        QTest::keyClick(edit, Qt::Key_End);
      if (confirm == QLatin1String("OK")) {
        if (QPushButton* ok = DialogButton(d, QDialogButtonBox::AcceptRole))
          QTest::mouseClick(ok, Qt::LeftButton);
      } else {
        QTest::keyClick(edit, Qt::Key_Return);
      }
    });
    QVERIFY2(ready, "the dialog did not get the focus or did not show the folder");
    QVERIFY2(windows.isEmpty(), qPrintable(windows.join(QLatin1Char(','))));
    QVERIFY2(suggested, "no suggestion showed to take");
    QVERIFY2(confirmed, "the dialog did not take the name");
    if (take == QLatin1String("Tab"))
      QVERIFY2(tabbedAway, "Tab left the focus in the name field");
    QCOMPARE(f.dialog.FileName(), QDir(DirOf(f.dir)).filePath(expected));
  }

  // Every change of the list's marks reaches a screen reader as events; while the user types,
  // the list marks the one entry of its folder that the text names and nothing on the way.
  void typingMarksOnlyTheEntryNamed_data() {
    // "%DIR%" stands for the folder the dialog shows, which is also the home ("~")
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("marks");  // the marked entries after each change of them

    QTest::newRow("a new name") << "eq" << QStringList{};
    QTest::newRow("a name of the list") << "eq.dat" << QStringList{"eq.dat"};
    // The toolkit marked the folder, then the file in it, taking each mark back at the next
    // letter.
    QTest::newRow("through a folder of the list") << "sub/inner.dat" << QStringList{"sub", ""};
    // The toolkit marked each folder of the path on the way down.
    QTest::newRow("the full path of a name of the list") << "%DIR%/zz.dat" << QStringList{"zz.dat"};
    // The toolkit marked the home, the folder shown, and kept that mark: OK stayed grey.
    QTest::newRow("a path from the home") << "~/zz.dat" << QStringList{};
  }

  void typingMarksOnlyTheEntryNamed() {
    QFETCH(QString, typed);
    QFETCH(QStringList, marks);
    TFixture f;
    MakeTypingFolder(f.dir);
    // Nothing confirmed yet: the dialog opens on the working folder with an empty field and
    // nothing marked.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(DirOf(f.dir)));
    const auto restoreFolder = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    typed.replace(QStringLiteral("%DIR%"), DirOf(f.dir));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", DirOf(f.dir).toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });

    bool ready = false;
    QString before;
    QStringList changes;
    QVERIFY(!f.Run([&](QFileDialog& d) {
      auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      const auto* list = d.findChild<QAbstractItemView*>(QStringLiteral("listView"));
      ready = ReadyToType(d, kTypingFolderEntries);
      if (ready) {
        QItemSelectionModel& selection = *list->selectionModel();
        before = MarkedEntries(selection);
        const QMetaObject::Connection watch =
            QObject::connect(&selection, &QItemSelectionModel::selectionChanged,
                             [&] { changes << MarkedEntries(selection); });
        for (const QChar letter : typed) {
          QTest::keyClicks(edit, QString(letter));
          QCoreApplication::processEvents();
        }
        QObject::disconnect(watch);
      }
      ClickCancel(d);
    }));
    QVERIFY2(ready, "the dialog did not get the focus or did not show the folder");
    QCOMPARE(before, "");
    QCOMPARE(changes, marks);
  }

  // The dialog enables and names its OK button from the text as the user types.
  void okButtonFollowsTheText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("erased");  // Backspace after the letters
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("label");

    QTest::newRow("a name") << "x" << false << true << "&OK";
    QTest::newRow("a name erased") << "x" << true << false << "&OK";
    // Confirming enters the folder.
    QTest::newRow("a folder of the list") << "sub" << false << true << "&Open";
  }

  void okButtonFollowsTheText() {
    QFETCH(QString, typed);
    QFETCH(bool, erased);
    QFETCH(bool, enabled);
    QFETCH(QString, label);
    TFixture f;
    MakeTypingFolder(f.dir);
    // Nothing confirmed yet: the dialog opens on the working folder with an empty field and a
    // grey OK.
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(DirOf(f.dir)));
    const auto restoreFolder = qScopeGuard([&] { QDir::setCurrent(workingFolder); });

    bool ready = false;
    bool enabledBefore = true;
    bool shownEnabled = !enabled;
    QString shownLabel;
    QVERIFY(!f.Run([&](QFileDialog& d) {
      auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      const QPushButton* ok = DialogButton(d, QDialogButtonBox::AcceptRole);
      ready = ok != nullptr && ReadyToType(d, kTypingFolderEntries);
      if (ready) {
        enabledBefore = ok->isEnabled();
        QTest::keyClicks(edit, typed);
        if (erased)
          QTest::keyClick(edit, Qt::Key_Backspace);
        shownEnabled = ok->isEnabled();
        shownLabel = ok->text();
      }
      ClickCancel(d);
    }));
    QVERIFY2(ready, "the dialog did not get the focus or did not show the folder");
    QVERIFY(!enabledBefore);
    QCOMPARE(shownEnabled, enabled);
    QCOMPARE(shownLabel, label);
  }

  void opensOnTheRememberedPathAndForgetsACancelledRun() {
    TFixture f;
    const QString remembered = Path(f.dir, "bass.dat");
    f.dialog.SetFileName(remembered);
    QDir(DirOf(f.dir)).mkdir(QStringLiteral("elsewhere"));

    QString field;
    QString directory;
    const auto look = [&](QFileDialog& d) {
      field = FileNameField(d);
      directory = d.directory().absolutePath();
    };
    // Cancel after going to another folder and typing another name.
    QVERIFY(!f.Run([&](QFileDialog& d) {
      look(d);
      d.setDirectory(Path(f.dir, "elsewhere"));
      if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QStringLiteral("treble.dat"));
      ClickCancel(d);
    }));
    QCOMPARE(field, "bass.dat");
    QCOMPARE(directory, DirOf(f.dir));
    QCOMPARE(f.dialog.FileName(), remembered);

    // The next run shows the remembered path again, not what the cancelled run left.
    QVERIFY(!f.Run([&](QFileDialog& d) {
      look(d);
      ClickCancel(d);
    }));
    QCOMPARE(field, "bass.dat");
    QCOMPARE(directory, DirOf(f.dir));
  }

  void beforeAnyConfirmationOpensInTheWorkingDirectoryWithAnEmptyField() {
    TFixture f;
    QDir(DirOf(f.dir)).mkdir(QStringLiteral("elsewhere"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(DirOf(f.dir)));
    QStringList seen;
    const auto look = [&](QFileDialog& d) {
      // One button label for Save and Load alike.
      const QPushButton* ok = DialogButton(d, QDialogButtonBox::AcceptRole);
      seen << d.windowTitle() + "|" + d.directory().absolutePath() + "|" + FileNameField(d) + "|" +
                  (ok != nullptr ? ok->text() : QString());
    };
    // Twice: a run that went elsewhere, typed a name and was cancelled leaves nothing behind.
    const bool first = f.Run([&](QFileDialog& d) {
      look(d);
      d.setDirectory(Path(f.dir, "elsewhere"));
      if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QStringLiteral("treble.dat"));
      ClickCancel(d);
    });
    const bool second = f.Run([&](QFileDialog& d) {
      look(d);
      ClickCancel(d);
    });
    QDir::setCurrent(before);
    QVERIFY(!first && !second);
    const QString expected = "Open file...|" + DirOf(f.dir) + "||&OK";
    QCOMPARE(seen, (QStringList{expected, expected}));
    QCOMPARE(f.dialog.FileName(), QString());
  }

  void pickingATypeAppliesItsPattern() {
    TFixture f;
    f.dialog.SetFileName(Path(f.dir, "a.dat"));
    QStringList seen;
    QVERIFY(!f.Run([&](QFileDialog& d) {
      auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      const auto* files = d.findChild<QFileSystemModel*>();
      if (types == nullptr || files == nullptr)
        return;
      const auto state = [&] {
        seen << types->currentText() + ":" + files->nameFilters().join(",");
      };
      state();
      QTest::keyClick(types, Qt::Key_Down);  // the user picks "All"
      state();
      QTest::keyClick(types, Qt::Key_Up);  // and "DAT" again
      state();
      ClickCancel(d);
    }));
    QCOMPARE(seen, (QStringList{"DAT:*.dat", "All:*", "DAT:*.dat"}));
  }

  void typedPatternFiltersAndKeepsTheDialogOpen_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("filters");  // the list's name filters afterwards
    QTest::addColumn<QString>("folder");       // relative to the test's directory
    QTest::addColumn<QString>("field");        // the file name field afterwards

    QTest::newRow("*.txt") << "*.txt" << QStringList{"*.txt"} << ""
                           << "*.txt";
    QTest::newRow("? stands for one character") << "?.dat" << QStringList{"?.dat"} << ""
                                                << "?.dat";
    QTest::newRow("every file") << "*" << QStringList{"*"} << ""
                                << "*";
    QTest::newRow("several, as in a type's patterns")
        << "*.dat;*.txt" << QStringList{"*.dat", "*.txt"} << ""
        << "*.dat;*.txt";
    QTest::newRow("in a folder: the dialog goes there")
        << "sub/*.dat" << QStringList{"*.dat"} << "sub"
        << "*.dat";
    QTest::newRow("in a folder that does not exist: it stays")
        << "nowhere/*.dat" << QStringList{"*.dat"} << ""
        << "*.dat";
  }

  void typedPatternFiltersAndKeepsTheDialogOpen() {
    QFETCH(QString, typed);
    QFETCH(QStringList, filters);
    QFETCH(QString, folder);
    QFETCH(QString, field);
    TFixture f;
    QDir(DirOf(f.dir)).mkdir(QStringLiteral("sub"));
    const QString remembered = Path(f.dir, "kept.dat");
    f.dialog.SetFileName(remembered);

    bool open = false;
    QStringList shownFilters;
    QString shownFolder;
    QString shownField;
    QVERIFY(!f.Run([&](QFileDialog& d) {
      TypeNameAndConfirm(d, typed);
      open = d.isVisible();
      if (const auto* files = d.findChild<QFileSystemModel*>())
        shownFilters = files->nameFilters();
      shownFolder = QDir(DirOf(f.dir)).relativeFilePath(d.directory().absolutePath());
      if (shownFolder == QStringLiteral("."))
        shownFolder.clear();
      shownField = FileNameField(d);
      ClickCancel(d);
    }));
    QVERIFY2(open, "the dialog closed on a pattern");
    QCOMPARE(shownFilters, filters);
    QCOMPARE(shownFolder, folder);
    QCOMPARE(shownField, field);
    QCOMPARE(f.dialog.FileName(), remembered);
    QCOMPARE(QDir(DirOf(f.dir)).entryList(QDir::Files), QStringList());  // nothing made
  }

  void oneToolkitDialogForEveryUse() {
    TFixture f;
    f.dialog.SetFileName(Path(f.dir, "a.dat"));
    QList<QPointer<QFileDialog>> shown;
    for (int use = 0; use < 3; ++use) {
      QVERIFY(!f.Run([&](QFileDialog& d) {
        shown << QPointer<QFileDialog>(&d);
        ClickCancel(d);
      }));
    }
    // Kept after each use, and the one shown again.
    QCOMPARE(shown.size(), 3);
    QVERIFY(!shown.first().isNull());
    QCOMPARE(shown.count(shown.first()), 3);
  }

  void opensInTheMiddleOfTheScreen() {
    TFixture f;
    QRect placed;
    QVERIFY(!f.Run([&](QFileDialog& d) {
      placed = d.frameGeometry();
      ClickCancel(d);
    }));
    const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The frame is not known before the dialog is first shown; its border may shift it a little.
    const int border = 4;
    QVERIFY2(std::abs(placed.center().x() - middle.x()) <= border &&
                 std::abs(placed.center().y() - middle.y()) <= border,
             qPrintable(QStringLiteral("dialog centred at %1,%2; screen's middle %3,%4")
                            .arg(placed.center().x())
                            .arg(placed.center().y())
                            .arg(middle.x())
                            .arg(middle.y())));
  }
};

QTEST_MAIN(SystemOpenDialogTest)
#include "system_open_dialog_test.moc"
