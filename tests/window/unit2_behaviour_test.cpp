// The main window at work: what sliders, mute boxes, the lock box and the buttons do to the
// band settings and to each other, Save and Load through the real file dialog, and what a file
// that cannot be written or read leads to.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <utility>
#include <vector>

#include "components/dialogs/message_box.h"
#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "settings/equalizer_file.h"
#include "support/file_dialog_driver.h"
#include "support/temp_dir.h"
#include "support/track_bar_input.h"
#include "test_window.h"
#include "window/unit2.h"

namespace {

using TReport = std::pair<TChannel, int>;
using TReports = std::vector<TReport>;

// A window of its own for each test that also records the band settings' reports in order.
struct TWindow : TTestWindow {
  // The base constructor has already run InitForm here, so the window's first setup is not
  // recorded. The new handler stores the report and then calls the handler it replaced; without
  // that second call the replaced handler would no longer hear of band changes. It captures
  // `this`, which stays valid because the base class can be neither copied nor moved.
  TWindow() {
    auto show = form.BandSettings.OnBandChanged;
    form.BandSettings.OnBandChanged = [this, show](TChannel channel, int band) {
      reports.emplace_back(channel, band);
      show(channel, band);
    };
  }

  // Clicks a button that runs the file dialog, and lets `answer` deal with the dialog.
  void ClickWithDialog(TButton* button, TFileDialogDriver::TAnswer answer) {
    // The driver must exist before the click, because the click runs the dialog and comes back
    // when the dialog is over.
    TFileDialogDriver driver(std::move(answer));
    QTest::mouseClick(button, Qt::LeftButton);
    // A failed QVERIFY2 returns from this helper, not from the test that called it; the test is
    // marked as failed but runs on.
    QVERIFY2(driver.Answered(), "no dialog was shown");
    QVERIFY2(!driver.LeftOpen(), "the dialog did not close");
  }

  // Channel and band of each report since construction, oldest first. Tests clear it to look at
  // one action alone.
  TReports reports;
};

// A file of 32 band lines, all `line` except those given, after a comment line.
std::string BandFile(const std::string& line, const std::vector<std::pair<int, std::string>>& at) {
  // The comment line comes first, so band n stands on line n + 1; the reader must not count that
  // line as a band.
  return "# made by a test\r\n" + BandLines(line, at);
}

QString Path(const TempDir& dir, const char* name) {
  return QString::fromStdString(dir.File(name));
}

}  // namespace

// Each test makes its own window, and a folder where it needs one, so no band settings pass from
// test to test. A function ending in _data supplies the rows for the test of the same name, which
// runs once per row and takes its values with QFETCH.
class Unit2BehaviourTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs once before the tests. Qt's own dialog is forced because the tests reach into its child
  // widgets, such as fileNameEdit, which a native dialog does not offer. Test mode moves the
  // standard paths away from the user's real settings.
  void initTestCase() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QStandardPaths::setTestModeEnabled(true);
  }

  // Bands count from 1 and the control arrays from 0, so eqL[0] must be eq_l_1 and eqL[31] must be
  // eq_l_32. Two controls swapped in an array would show up here by name.
  void creationSetsTheDecimalPointAndIndexesEveryControlByBand() {
    SetDecimalSeparator(',');  // as a German user's settings would
    TWindow w;
    QCOMPARE(GetDecimalSeparator(), '.');
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      const std::string n = std::to_string(band);
      QCOMPARE(w.form.eqL[band - 1]->Name(), "eq_l_" + n);
      QCOMPARE(w.form.eqR[band - 1]->Name(), "eq_r_" + n);
      QCOMPARE(w.form.muteL[band - 1]->Name(), "mute_l_" + n);
      QCOMPARE(w.form.muteR[band - 1]->Name(), "mute_r_" + n);
    }
    QCOMPARE(w.Mismatch(), QString());
    QVERIFY(w.form.BandSettings.GetLocked());
  }

  void draggingASliderMovesTheOtherOneStepByStepOnlyWhenLocked_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("channel");

    QTest::newRow("locked, left slider") << true << int(chLeft);
    QTest::newRow("locked, right slider") << true << int(chRight);
    QTest::newRow("unlocked, left slider") << false << int(chLeft);
  }

  void draggingASliderMovesTheOtherOneStepByStepOnlyWhenLocked() {
    QFETCH(bool, locked);
    QFETCH(int, channel);
    const TChannel dragged = TChannel(channel);
    const TChannel other = OtherChannel(dragged);
    TWindow w;
    w.SetLock(locked);

    // The callback runs after each move that changed the dragged slider, so both lists hold the
    // two sliders' positions at the same moments. A slider that followed only at the release would
    // leave zeros in the second list.
    std::vector<int> draggedSteps;
    std::vector<int> otherSteps;
    // Overwritten at each change, so it ends as the count after the last step to 5, just before
    // the button is let go.
    std::size_t reportsBeforeRelease = 0;
    QVERIFY(DragThumbTo(w.Slider(dragged, 3), 5, [&] {
      draggedSteps.push_back(w.Slider(dragged, 3).Position());
      otherSteps.push_back(w.Slider(other, 3).Position());
      reportsBeforeRelease = w.reports.size();
    }));
    QCOMPARE(draggedSteps, (std::vector<int>{1, 2, 3, 4, 5}));
    // With the lock off, the other slider must read 0 at all five steps.
    QCOMPARE(otherSteps, locked ? draggedSteps : std::vector<int>(5, 0));
    QCOMPARE(w.reports.size(), reportsBeforeRelease);  // the release changed nothing
    QCOMPARE(w.reports.front(), TReport(dragged, 3));  // the dragged one first
    QCOMPARE(w.Mismatch(), QString());
    QCOMPARE(w.form.BandSettings.GetPosition(other, 3), locked ? 5 : 0);
  }

  void muteClickCouplesOnlyWhenLockedAndMovesNoSlider_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("channel");

    QTest::newRow("locked, right box") << true << int(chRight);
    QTest::newRow("locked, left box") << true << int(chLeft);
    QTest::newRow("unlocked, right box") << false << int(chRight);
  }

  void muteClickCouplesOnlyWhenLockedAndMovesNoSlider() {
    QFETCH(bool, locked);
    QFETCH(int, channel);
    const TChannel clicked = TChannel(channel);
    TWindow w;
    // The two positions are set with the lock off; with it on, moving the right slider to -2 would
    // pull the left one from 4 to -2 as well.
    w.SetLock(false);
    w.KeyTo(chLeft, 9, 4);
    w.KeyTo(chRight, 9, -2);
    w.SetLock(locked);

    QTest::mouseClick(&w.Box(clicked, 9), Qt::LeftButton);
    QVERIFY(w.Box(clicked, 9).Checked());
    QCOMPARE(w.Box(OtherChannel(clicked), 9).Checked(), locked);
    // The positions differ on purpose: if muting also copied positions, one of these two checks
    // would fail.
    QCOMPARE(w.Slider(chLeft, 9).Position(), 4);
    QCOMPARE(w.Slider(chRight, 9).Position(), -2);

    // The second click unmutes. Locked, both boxes clear together; unlocked, the other box was
    // never checked, so both are clear in every row.
    QTest::mouseClick(&w.Box(clicked, 9), Qt::LeftButton);
    QVERIFY(!w.Box(chLeft, 9).Checked());
    QVERIFY(!w.Box(chRight, 9).Checked());
    QCOMPARE(w.Mismatch(), QString());
  }

  void turningTheLockOnMovesNothingUntilTheNextChange() {
    TWindow w;
    w.SetLock(false);
    w.KeyTo(chLeft, 7, 2);
    w.KeyTo(chRight, 7, 5);
    QTest::mouseClick(&w.Box(chLeft, 7), Qt::LeftButton);
    // Drops the reports of the preparation, so that what follows counts only what turning the lock
    // on causes.
    w.reports.clear();

    w.SetLock(true);
    QVERIFY(w.form.BandSettings.GetLocked());
    QCOMPARE(w.reports, TReports{});
    QCOMPARE(w.Slider(chLeft, 7).Position(), 2);
    QCOMPARE(w.Slider(chRight, 7).Position(), 5);

    // The lock copies the position, not the step: the right goes from 5 to 4 and the left jumps
    // from 2 to 4, where a copied step would have given 1.
    QTest::keyClick(&w.Slider(chRight, 7), Qt::Key_Down);
    QCOMPARE(w.Slider(chRight, 7).Position(), 4);
    QCOMPARE(w.Slider(chLeft, 7).Position(), 4);
    QVERIFY(w.Box(chLeft, 7).Checked());  // positions never couple mute flags
    QVERIFY(!w.Box(chRight, 7).Checked());
    QCOMPARE(w.Mismatch(), QString());
  }

  void resetPutsEveryBandToZeroAndUnmutedAndKeepsTheLock_data() {
    QTest::addColumn<bool>("locked");
    QTest::newRow("locked") << true;
    QTest::newRow("unlocked") << false;
  }

  void resetPutsEveryBandToZeroAndUnmutedAndKeepsTheLock() {
    QFETCH(bool, locked);
    TWindow w;
    w.SetLock(false);
    // First, middle and last band with unlike values: left 1, 4 and 8, right -1, -5 and -10. Band
    // 16 is muted on the left, the other two on the right.
    for (int band : {1, 16, 32}) {
      w.KeyTo(chLeft, band, band % 12);
      w.KeyTo(chRight, band, -(band % 11));
      QTest::mouseClick(&w.Box(band == 16 ? chLeft : chRight, band), Qt::LeftButton);
    }
    w.SetLock(locked);

    QTest::mouseClick(w.form.BReset, Qt::LeftButton);
    // 2 channels of 32 bands with a position and a mute flag each make 128 values. Shown() adds an
    // extra 1000 for a band whose controls and settings disagree, so that would fail here too.
    QCOMPARE(w.Shown(), std::vector<int>(128, 0));
    QCOMPARE(w.form.CBLock->Checked(), locked);
    QCOMPARE(w.Mismatch(), QString());
  }

  void saveWritesTheSettingsUnderTheNameAsTyped() {
    TWindow w;
    TempDir dir;
    // The remembered name gives the dialog its folder; the bare name typed later is taken relative
    // to it.
    w.form.SystemOpenDialog1->SetFileName(Path(dir, "start.dat"));
    w.KeyTo(chLeft, 2, 7);
    QTest::mouseClick(&w.Box(chRight, 30), Qt::LeftButton);
    // The comparison of the whole file below shows that the older text is replaced, not kept or
    // added to.
    WriteBytes(dir.File("preset"), "an older file of that name\r\n");

    QString title;
    w.ClickWithDialog(w.form.BSave, [&](QFileDialog& d) {
      title = d.windowTitle();
      TypeNameAndConfirm(d, QStringLiteral("preset"));
    });
    QCOMPARE(title, "Save file as...");
    QCOMPARE(dir.Names(), (std::vector<std::string>{"preset"}));  // no extension added
    QCOMPARE(ReadBytes(dir.File("preset")), EqualizerFileText(w.form.BandSettings));
    QCOMPARE(w.boxes.size(), 0u);  // no error
  }

  void cancelChangesNothingAndTheNextDialogOpensOnTheRememberedName_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("Save") << true;
    QTest::newRow("Load") << false;
  }

  void cancelChangesNothingAndTheNextDialogOpensOnTheRememberedName() {
    QFETCH(bool, save);
    TWindow w;
    TempDir dir;
    const QString remembered = Path(dir, "remembered.dat");
    w.form.SystemOpenDialog1->SetFileName(remembered);
    // A factor of 0 loads as position 0 and muted, so if Cancel loaded this file after all, the
    // controls would visibly change.
    WriteBytes(dir.File("other.dat"), BandFile("0 0", {}));
    w.KeyTo(chLeft, 5, -3);
    const std::vector<int> before = w.Shown();

    TButton* button = save ? w.form.BSave : w.form.BLoad;
    // Another name is typed before Cancel, to show that a cancelled dialog does not pass its text
    // on to the remembered name.
    w.ClickWithDialog(button, [&](QFileDialog& d) {
      if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(QStringLiteral("other.dat"));
      ClickCancel(d);
    });
    QCOMPARE(w.Shown(), before);
    QCOMPARE(dir.Names(), std::vector<std::string>{"other.dat"});

    QString field;
    QString directory;
    w.ClickWithDialog(button, [&](QFileDialog& d) {
      field = FileNameField(d);
      directory = d.directory().absolutePath();
      ClickCancel(d);
    });
    // The dialog splits the remembered path: the field shows the bare name and the folder is
    // opened as the directory.
    QCOMPARE(field, "remembered.dat");
    QCOMPARE(directory, QString::fromStdString(dir.Path().string()));
    QCOMPARE(w.form.SystemOpenDialog1->FileName(), remembered);
  }

  void saveAndLoadShareTheRememberedName() {
    TWindow w;
    TempDir dir;
    w.form.SystemOpenDialog1->SetFileName(Path(dir, "start.dat"));
    WriteBytes(dir.File("loaded.dat"), BandFile("1.995262315 1.995262315", {}));

    // The name goes around in a circle: Save stores saved.dat, Load offers it and stores
    // loaded.dat, and the next Save offers that one.
    w.ClickWithDialog(w.form.BSave, [&](QFileDialog& d) { TypeNameAndConfirm(d, "saved.dat"); });
    QString field;
    w.ClickWithDialog(w.form.BLoad, [&](QFileDialog& d) {
      field = FileNameField(d);
      TypeNameAndConfirm(d, "loaded.dat");
    });
    QCOMPARE(field, "saved.dat");
    // A factor is 10 to the power of position / 10, so 1.995262315 gives 3. Band 32 shows that the
    // file was read to its end.
    QCOMPARE(w.Slider(chRight, 32).Position(), 3);

    w.ClickWithDialog(w.form.BSave, [&](QFileDialog& d) {
      field = FileNameField(d);
      ClickCancel(d);
    });
    QCOMPARE(field, "loaded.dat");
    QCOMPARE(w.form.SystemOpenDialog1->FileName(), Path(dir, "loaded.dat"));
  }

  // The file reader applies each band as left mute, left position, right mute, right position.
  void loadAppliesEachBandInTheReadersOrder_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<std::vector<int>>("band4");  // left position, left mute, right ...

    // Locked: the left +3 is carried over to the right, then the right's own 0 back to the left.
    QTest::newRow("locked") << true << std::vector<int>{0, false, 0, true};
    QTest::newRow("unlocked") << false << std::vector<int>{3, false, 0, true};
  }

  // Band 4 has the factor for +3 on the left and 0 on the right, which means position 0 and muted.
  // In both rows the left stays unmuted: unlike a click on a mute box, loading does not carry the
  // mute flag across, even when locked.
  void loadAppliesEachBandInTheReadersOrder() {
    QFETCH(bool, locked);
    QFETCH(std::vector<int>, band4);
    TWindow w;
    TempDir dir;
    WriteBytes(dir.File("band4.dat"),
               BandFile("1.000000000 1.000000000", {{4, "1.995262315 0.000000000"}}));
    w.form.SystemOpenDialog1->SetFileName(Path(dir, "band4.dat"));
    w.SetLock(locked);

    w.ClickWithDialog(w.form.BLoad, [&](QFileDialog& d) {
      // A failed QCOMPARE leaves only this lambda, so the name would then not be typed.
      QCOMPARE(d.windowTitle(), "Open file...");
      TypeNameAndConfirm(d, "band4.dat");
    });
    const std::vector<int> shown = {w.Slider(chLeft, 4).Position(), w.Box(chLeft, 4).Checked(),
                                    w.Slider(chRight, 4).Position(), w.Box(chRight, 4).Checked()};
    QCOMPARE(shown, band4);
    QCOMPARE(w.Mismatch(), QString());
  }

  void unreadableNumberIsNotCaughtByLoadAndKeepsTheEarlierBands() {
    TWindow w;
    TempDir dir;
    // +1 dB on both channels, but band 10's right factor is not a number.
    WriteBytes(dir.File("bad.dat"),
               BandFile("1.258925412 1.258925412", {{10, "1.258925412 1,2589"}}));
    w.form.SystemOpenDialog1->SetFileName(Path(dir, "bad.dat"));
    // The lock is on in a new window, so moving the left slider brings the right one to -2 too.
    for (int band = 1; band <= TBandSettings::BandCount; ++band)
      w.KeyTo(chLeft, band, -2);

    TFileDialogDriver driver([](QFileDialog& d) { TypeNameAndConfirm(d, "bad.dat"); });
    // The handler is called directly instead of by a click, because Qt does not support exceptions
    // that pass through its event delivery.
    QVERIFY_THROWS_EXCEPTION(EConvertError, w.form.BLoadOnClick(w.form.BLoad));
    QVERIFY(driver.Answered());
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      // Bands 1 to 9 are already applied when the reader fails. Band 10 keeps -2 on both channels
      // although its left factor is readable, so a line must be read whole before any of it is
      // applied.
      const int expected = band < 10 ? 1 : -2;
      QVERIFY2(w.Slider(chLeft, band).Position() == expected &&
                   w.Slider(chRight, band).Position() == expected,
               qPrintable(QStringLiteral("band %1").arg(band)));
    }
    QCOMPARE(w.boxes.size(), 0u);  // the application's error display is the one to show it
  }

  void fileThatCannotBeWrittenOrReadGetsAPlainWarningAndNothingChanges_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");  // how the box's text begins

    QTest::newRow("save into a folder that does not exist") << true << "missing/preset.dat"
                                                            << "Cannot save '%1'";
    QTest::newRow("load a file that does not exist") << false << "missing.dat"
                                                     << "Cannot open '%1'";
  }

  void fileThatCannotBeWrittenOrReadGetsAPlainWarningAndNothingChanges() {
    QFETCH(bool, save);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TWindow w;
    TempDir dir;
    w.form.SystemOpenDialog1->SetFileName(Path(dir, "start.dat"));
    w.KeyTo(chRight, 12, 6);
    const std::vector<int> before = w.Shown();

    w.ClickWithDialog(save ? w.form.BSave : w.form.BLoad,
                      [&](QFileDialog& d) { TypeNameAndConfirm(d, name); });
    // The hook of TTestWindow records the box and answers OK, so no modal box holds up the test.
    QCOMPARE(w.boxes.size(), 1u);
    const TMessageBoxRequest& box = w.boxes.front();
    QCOMPARE(box.Caption, "Error");
    QCOMPARE(box.Type, mtWarning);
    QCOMPARE(box.Buttons, std::vector<TMsgDlgBtn>{mbOK});
    const QString path = QDir(QString::fromStdString(dir.Path().string())).filePath(name);
    // Only the beginning is compared, with the full path in place of %1; whatever follows it in
    // the text is left open.
    QVERIFY2(QString::fromStdString(box.Text).startsWith(message.arg(path)), box.Text.c_str());
    QCOMPARE(w.Shown(), before);
    // The folder must be empty: a failed save leaves neither the file nor a temporary one behind.
    QCOMPARE(dir.Names(), std::vector<std::string>{});
  }

  void ctrlSAndCtrlORunSaveAndLoad_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << "Save file as...";
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "Open file...";
  }

  void ctrlSAndCtrlORunSaveAndLoad() {
    QFETCH(int, key);
    QFETCH(QString, title);
    TWindow w;
    w.form.show();
    w.form.activateWindow();
    // Qt delivers shortcuts to the active window, so the key must wait until the window system has
    // made it active.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.Slider(chLeft, 1).setFocus();  // the keys work wherever the focus is in the window

    QString seen;
    TFileDialogDriver driver([&](QFileDialog& d) {
      seen = d.windowTitle();
      ClickCancel(d);
    });
    // The key goes to the slider, not to a button, and the position checked at the end shows that
    // the slider did not take it as a move.
    QTest::keyClick(&w.Slider(chLeft, 1), Qt::Key(key), Qt::ControlModifier);
    QVERIFY(driver.Answered());
    QCOMPARE(seen, title);
    QCOMPARE(w.form.BSave->Caption(), "Save");
    QCOMPARE(w.form.BLoad->Caption(), "Load");
    QCOMPARE(w.Slider(chLeft, 1).Position(), 0);
  }
};

// Supplies main() with a QApplication and runs the private slots. The moc include after it is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(Unit2BehaviourTest)
#include "unit2_behaviour_test.moc"
