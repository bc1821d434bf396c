// The file dialog as the user meets it: where it opens, what it shows, which path a
// confirmation gives, and that nothing of a cancelled run is kept.

#include <QAbstractItemView>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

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
    for (const char* name : {"aa.dat", "eq.dat", "zz.dat", "sub/inner.dat"}) {
      QDir(DirOf(f.dir)).mkpath(QFileInfo(Path(f.dir, name)).path());
      WriteBytes(f.dir.File(name), "kept");
    }
    // The field opens on the remembered name, selected, and the list marks that file.
    f.dialog.SetFileName(Path(f.dir, "aa.dat"));
    typed.replace(QStringLiteral("%DIR%"), DirOf(f.dir));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", DirOf(f.dir).toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });

    QStringList windows;  // other windows shown while the user typed
    bool tabbedAway = false;
    const bool confirmed = f.Run([&](QFileDialog& d) {
      auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (edit == nullptr)
        return;
      d.activateWindow();
      if (!QTest::qWaitForWindowActive(&d))
        return;
      edit->setFocus();
      edit->selectAll();
      // The folder's files are read in the background; let the list have them, as a user would.
      QTest::qWait(100);
      for (const QChar letter : typed) {
        QTest::keyClicks(edit, QString(letter));
        QTest::qWait(5);
        for (QWidget* w : QApplication::topLevelWidgets()) {
          if (w != &d && w->isVisible())
            windows << w->metaObject()->className();
        }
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
    QVERIFY2(windows.isEmpty(), qPrintable(windows.join(QLatin1Char(','))));
    QVERIFY2(confirmed, "the dialog did not take the name");
    if (take == QLatin1String("Tab"))
      QVERIFY2(tabbedAway, "Tab left the focus in the name field");
    QCOMPARE(f.dialog.FileName(), QDir(DirOf(f.dir)).filePath(expected));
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
