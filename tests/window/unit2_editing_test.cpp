// Editing comfort in the main window: undo and redo of every kind of user action, the merging of
// key steps, the context menu of the band controls, and files dropped onto the window.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>

#include "components/controls/value_bubble.h"
#include "components/dialogs/message_box.h"
#include "runtime/exceptions.h"
#include "settings/band_changes.h"
#include "support/file_dialog_driver.h"
#include "support/temp_dir.h"
#include "support/track_bar_input.h"
#include "test_window.h"
#include "window/unit2.h"

namespace {

// Drives the main window the way a user would, with mouse, keys, wheel, menu and drops, and checks
// what each action leaves in the undo history and on the controls. The struct adds a step counter
// and two menu helpers to the shared test window. A test typically reads Steps() and Shown(),
// acts, then calls Undo() or Redo() on the form and compares the readings. Tests with several rows
// take them from the function of the same name ending in _data. Each test makes its own window, so
// no history carries over from one to the next.
struct TWindow : TTestWindow {
  int Steps() const { return form.Editing.History().Index(); }

  // Asks a control for its context menu and returns the menu, shown.
  QMenu& OpenMenu(QWidget& control, bool fromKeyboard) {
    // The request goes straight to the control, so no pointer has to move. The reason stored in
    // the event is what tells a keyboard request from a mouse request.
    const QPoint at = control.rect().center();
    QContextMenuEvent request(fromKeyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse,
                              at, control.mapToGlobal(at));
    // sendEvent() returns after the event is handled, so the menu is already set up for this
    // control when the reference is handed out.
    QApplication::sendEvent(&control, &request);
    return form.BandMenu.Menu();
  }
  // Runs the entry whose text equals the caption to the letter. QFAIL returns from this helper
  // alone: it marks the test as failed, and the caller goes on to its next line.
  void Choose(QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
      if (action->text() == caption) {
        action->trigger();
        // trigger() does not close the menu by itself, since no click took place in it.
        menu.close();
        QCoreApplication::processEvents();  // the entry runs once the menu is done with it
        return;
      }
    }
    QFAIL(qPrintable("no entry " + caption));
  }
};

// Factors of the file for positions +1 and 0.
constexpr const char* kPlusOne = "1.258925412";

using TAction = std::function<void(TWindow&, const TempDir&)>;

// One kind of user action, under the name that its test row shows. The action gets the prepared
// window and a temporary folder, and has to leave exactly one new history step.
struct TStepCase {
  const char* name;
  TAction action;
};

// The row function and the test read this one list, so an index made by the first picks the same
// entry in the second. The cases count on the start made by the test: lock on, left 12 at +3,
// right 12 at -4, right 7 at 0, left 20 muted.
const std::vector<TStepCase>& StepCases() {
  static const std::vector<TStepCase> cases = {
      {"drag with the lock on",
       [](TWindow& w, const TempDir&) { QVERIFY(DragThumbTo(w.Slider(chLeft, 3), 5)); }},
      {"click on the track",
       [](TWindow& w, const TempDir&) {
         // Right 7 stands at 0 and a page is 5, so a single click beside the thumb has to give 0 +
         // 5 = 5.
         TTrackBar& s = w.Slider(chRight, 7);
         const QPoint at = BesideThumb(s, 10);
         QTest::mouseClick(&s, Qt::LeftButton, Qt::NoModifier, at);
         QCOMPARE(s.Position(), 5);
       }},
      {"hold on the track",
       [](TWindow& w, const TempDir&) {
         TTrackBar& s = w.Slider(chLeft, 8);
         const QPoint at = BesideThumb(s, -40);
         // The button stays down while the position is polled, for up to three seconds, until it
         // reads -2. However many moves the hold makes, they have to count as one step.
         QTest::mousePress(&s, Qt::LeftButton, Qt::NoModifier, at);
         QTRY_COMPARE_WITH_TIMEOUT(s.Position(), -2, 3000);
         QTest::mouseRelease(&s, Qt::LeftButton, Qt::NoModifier, at);
       }},
      {"key steps on one slider",
       [](TWindow& w, const TempDir&) {
         // Keys bring the slider from 0 to 4 and Page Down takes it to 4 - 5 = -1. Both kinds of
         // key belong to the same step.
         w.KeyTo(chLeft, 1, 4);
         QTest::keyClick(&w.Slider(chLeft, 1), Qt::Key_PageDown);
       }},
      {"wheel notches on one slider",
       [](TWindow& w, const TempDir&) {
         // Qt counts 120 for a wheel notch. Three notches and then one more come as two separate
         // turns and still have to merge.
         TurnWheel(w.Slider(chRight, 32), 3 * 120);
         TurnWheel(w.Slider(chRight, 32), 120);
       }},
      {"mute click with the lock on",
       [](TWindow& w, const TempDir&) { QTest::mouseClick(&w.Box(chRight, 9), Qt::LeftButton); }},
      {"reset",
       [](TWindow& w, const TempDir&) { QTest::mouseClick(w.form.BReset, Qt::LeftButton); }},
      {"load",
       [](TWindow& w, const TempDir& dir) {
         // The factor of +1 stands twice, for left and right. LoadFile() takes no argument, so the
         // name has to be put into the dialog component first.
         WriteBytes(dir.File("plus.dat"), BandLines(std::string(kPlusOne) + " " + kPlusOne, {}));
         w.form.SystemOpenDialog1->SetFileName(QString::fromStdString(dir.File("plus.dat")));
         w.form.LoadFile();
       }},
      {"menu entry",
       [](TWindow& w, const TempDir&) {
         // A copy of the whole channel touches several controls at once: right 12 goes from -4 to
         // +3 and right 20 becomes muted, all in one step.
         QMenu& menu = w.OpenMenu(w.Slider(chLeft, 12), false);
         w.Choose(menu, "Copy left channel to right");
       }},
  };
  return cases;
}

}  // namespace

class Unit2EditingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Makes file dialogs Qt's own widgets, which a test can reach and operate. It is set before the
  // first window exists.
  void initTestCase() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

  void eachKindOfActionIsOneStepThatUndoAndRedoRestoreExactly_data() {
    // The rows carry an index and not the action itself, since a column's type has to be known to
    // Qt's meta-type system, as int is.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < StepCases().size(); ++i)
      QTest::newRow(StepCases()[i].name) << static_cast<int>(i);
  }

  void eachKindOfActionIsOneStepThatUndoAndRedoRestoreExactly() {
    QFETCH(int, index);
    TWindow w;
    TempDir dir;
    // A start that differs between the channels and has muted bands, so that a restore that
    // coupled the channels or dropped a flag would show.
    w.SetLock(false);
    // With the lock off, each key run moves one channel alone.
    w.KeyTo(chLeft, 12, 3);
    w.KeyTo(chRight, 12, -4);
    // Right 7 is to stand at 0, the position that the track click counts from.
    w.KeyTo(chRight, 7, 0);
    QTest::mouseClick(&w.Box(chLeft, 20), Qt::LeftButton);
    // Two clicks bring right 9 back to unmuted, ready for the case that clicks it with the lock
    // on.
    QTest::mouseClick(&w.Box(chRight, 9), Qt::LeftButton);
    QTest::mouseClick(&w.Box(chRight, 9), Qt::LeftButton);
    w.SetLock(true);
    const int stepsBefore = w.Steps();
    const std::vector<int> before = w.Shown();

    StepCases()[static_cast<std::size_t>(index)].action(w, dir);
    // Two new steps would mean that the parts of one gesture were recorded apart, none that it
    // went by unrecorded.
    QCOMPARE(w.Steps(), stepsBefore + 1);
    const std::vector<int> after = w.Shown();
    // Without a visible change the comparisons below would hold even if undo did nothing.
    QVERIFY(after != before);

    w.form.Undo();
    QCOMPARE(w.Shown(), before);
    QVERIFY(w.form.CBLock->Checked());  // the lock is not part of the history
    w.form.Redo();
    QCOMPARE(w.Shown(), after);
    w.form.Undo();
    // The second undo passes the tested action and takes back a step of the preparation, so the
    // index ends one below its starting value.
    w.form.Undo();
    QCOMPARE(w.Steps(), stepsBefore - 1);
  }

  // Follows one history through a chain of actions, so each expected number builds on the one
  // before. The lock starts on: until it is switched off, a key moves both channels and still
  // counts once.
  void keyStepsMergeUntilAnotherControlOrActionComes() {
    TWindow w;
    w.KeyTo(chLeft, 1, 3);  // three steps: one
    // Page Up adds to the run that the keys began: 3 + 5 = 8, still one step.
    QTest::keyClick(&w.Slider(chLeft, 1), Qt::Key_PageUp);
    QCOMPARE(w.Steps(), 1);
    w.KeyTo(chLeft, 2, 1);  // another slider: a new step
    QCOMPARE(w.Steps(), 2);
    // The slider stood at 8, so this is a single key to 9. The step of band 2 in between keeps it
    // from joining the first run.
    w.KeyTo(chLeft, 1, 9);  // back to the first: new again
    QCOMPARE(w.Steps(), 3);
    // The click itself is step 4, which makes the key after it step 5.
    QTest::mouseClick(&w.Box(chLeft, 1), Qt::LeftButton);
    w.KeyTo(chLeft, 1, 10);  // after a mute click
    QCOMPARE(w.Steps(), 5);
    // The index falls to 4 and the slider to 9. The keys down to 7 then begin a fresh step in
    // place of the undone one, so the index is 5 again, and undoing that step leads back to 9.
    w.form.Undo();
    w.KeyTo(chLeft, 1, 7);  // after an undo
    QCOMPARE(w.Steps(), 5);
    QCOMPARE(w.Slider(chLeft, 1).Position(), 7);
    w.form.Undo();
    QCOMPARE(w.Slider(chLeft, 1).Position(), 9);

    w.SetLock(false);  // the lock box is another control too
    // The index stood at 4 after the undo. One key takes left 1 from 9 to 8 as step 5, while right
    // 1 keeps the 9 it got under the lock.
    w.KeyTo(chLeft, 1, 8);
    QCOMPARE(w.Steps(), 5);
    QCOMPARE(w.Slider(chRight, 1).Position(), 9);
    w.form.Undo();
    QCOMPARE(w.Slider(chLeft, 1).Position(), 9);
    QVERIFY(!w.form.CBLock->Checked());

    // Steps that lead back to where the run began leave no step behind.
    w.KeyTo(chRight, 30, 2);
    // The run went from 0 to 2 and back to 0, so its step is dropped and the index is the 4 it was
    // before.
    w.KeyTo(chRight, 30, 0);
    QCOMPARE(w.Steps(), 4);
  }

  // A load that ends in an exception still has to leave one step holding the bands set so far, or
  // the partial change could not be undone as a whole.
  void undoOfALoadThatStoppedAtABadNumberTakesBackTheBandsItApplied() {
    TWindow w;
    TempDir dir;
    w.KeyTo(chLeft, 15, -3);
    const std::vector<int> before = w.Shown();
    WriteBytes(dir.File("bad.dat"), BandLines(std::string(kPlusOne) + " " + kPlusOne,
                                              {{10, std::string(kPlusOne) + " 1,2589"}}));
    w.form.SystemOpenDialog1->SetFileName(QString::fromStdString(dir.File("bad.dat")));
    QVERIFY_THROWS_EXCEPTION(EConvertError, w.form.LoadFile());
    // Band 9 comes just before the bad line and shows +1, so bands are applied while the file is
    // being read. The index is 2: one step for the keys, one for the broken load.
    QCOMPARE(w.Slider(chRight, 9).Position(), 1);
    QCOMPARE(w.Steps(), 2);
    w.form.Undo();
    QCOMPARE(w.Shown(), before);
  }

  void saveLeavesTheHistoryAlone() {
    TWindow w;
    TempDir dir;
    w.KeyTo(chLeft, 4, 2);
    w.form.SystemOpenDialog1->SetFileName(QString::fromStdString(dir.File("a.dat")));
    // The driver has to be in place before the click that opens the dialog it answers.
    TFileDialogDriver driver([](QFileDialog& d) { TypeNameAndConfirm(d, "a.dat"); });
    QTest::mouseClick(w.form.BSave, Qt::LeftButton);
    QVERIFY(driver.Answered());
    QCOMPARE(w.Steps(), 1);
    // The index alone would miss a step that was added and then undone, so the number of steps
    // held is compared as well.
    QCOMPARE(w.form.Editing.History().Count(), 1);
  }

  // However long the session, the history stays within its bounds, the oldest steps going
  // first; what stays is undone to exactly the state before its oldest step, and redone.
  void historyKeepsTheNewestStepsWithinItsBounds_data() {
    QTest::addColumn<bool>("wholeWindow");  // every band in each step, as a load; else one key
    QTest::newRow("key steps, up to the step limit") << false;
    QTest::newRow("steps of every band, up to the byte limit") << true;
  }

  // Records the states beside the history: states[0] is the start and states[n] what held after
  // step n. After k undos the window has to match states[steps - k].
  void historyKeepsTheNewestStepsWithinItsBounds() {
    QFETCH(bool, wholeWindow);
    TWindow w;
    w.SetLock(false);
    const TUndoHistory& history = w.form.Editing.History();
    // 500 more than the step limit, so that steps which do not merge are sure to push old ones
    // out.
    const int steps = history.MaxSteps() + 500;
    std::vector<TBandState> states = {CurrentState(w.form.BandSettings)};
    for (int step = 1; step <= steps; ++step) {
      if (wholeWindow) {
        // The object marks one action for as long as it lives. The settings of a round become one
        // step, which ends with this block, before the state is recorded.
        const TBandEditing::TAction action(w.form.Editing);
        for (int band = 1; band <= TBandSettings::BandCount; ++band) {
          // The remainder gives 0 to 24, shifted to -12 to +12. Step 1 at band 1 gives left 2 - 12
          // = -10, right 4 - 12 = -8, and muted, as 2 is even. The left value differs from one
          // step to the next, so no step is empty.
          w.form.BandSettings.SetPosition(chLeft, band, (step + band) % 25 - 12);
          w.form.BandSettings.SetPosition(chRight, band, (step * 3 + band) % 25 - 12);
          w.form.BandSettings.SetMuted(chRight, band, (step + band) % 2 == 0);
        }
      } else {
        // Each key on another slider than the last, so that no two merge; every slider goes up
        // one round and down the next.
        TTrackBar& slider = w.Slider(step % 2 == 0 ? chLeft : chRight, 1 + step % 32);
        // Step 1 is on right 2 and moves it up. Step 33 is on right 2 again and, as 33 / 32 is
        // odd, moves it down from 1 to 0. No slider gets further than one from 0, so none reaches
        // an end where a key would change nothing.
        QTest::keyClick(&slider, step / 32 % 2 == 0 ? Qt::Key_Up : Qt::Key_Down);
      }
      states.push_back(CurrentState(w.form.BandSettings));
    }
    QVERIFY(history.Count() <= history.MaxSteps());
    QVERIFY(history.Bytes() <= history.MaxBytes());
    QVERIFY2(history.Count() >= 500, "a long session keeps hundreds of steps to undo");
    // Nothing has been undone yet, so the position is behind the newest step.
    QCOMPARE(history.Index(), history.Count());

    const int kept = history.Count();
    for (int back = 1; back <= kept; ++back) {
      w.form.Undo();
      QVERIFY(CurrentState(w.form.BandSettings) == states[steps - back]);
    }
    QVERIFY(!history.CanUndo());
    w.form.Undo();  // nothing older is left
    // The extra undo must change nothing. If 1000 of 1500 steps were kept, for example, this is
    // states[500].
    QVERIFY(CurrentState(w.form.BandSettings) == states[steps - kept]);
    QCOMPARE(w.Mismatch(), QString());
    // Redo is compared at its end only: as many redos as undos must bring back the last recorded
    // state.
    for (int i = 0; i < kept; ++i)
      w.form.Redo();
    QVERIFY(CurrentState(w.form.BandSettings) == states.back());
    QCOMPARE(w.Mismatch(), QString());
  }

  void undoAndRedoKeys_data() {
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("Ctrl+Shift+Z") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("Ctrl+Y") << QKeySequence(Qt::CTRL | Qt::Key_Y);
  }

  void undoAndRedoKeys() {
    QFETCH(QKeySequence, redo);
    TWindow w;
    w.form.show();
    w.form.activateWindow();
    // Key shortcuts work in the active window, so the test waits for that before it types.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    w.KeyTo(chLeft, 5, 4);
    w.Slider(chRight, 30).setFocus();  // the keys work wherever the focus is
    // The change to undo is on band 5 while the focus is on band 30. The lock had moved both
    // channels, so one key press has to return both to 0.
    QTest::keySequence(&w.Slider(chRight, 30), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(w.Slider(chLeft, 5).Position(), 0);
    QCOMPARE(w.Slider(chRight, 5).Position(), 0);
    QTest::keySequence(&w.Slider(chRight, 30), redo);
    QCOMPARE(w.Slider(chLeft, 5).Position(), 4);
    QCOMPARE(w.Slider(chRight, 5).Position(), 4);
  }

  void menuEntriesActOnTheBandUnderTheLock_data() {
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("onBox");  // asked on the mute box rather than the slider
    QTest::addColumn<QString>("entry");
    // band 6 after the entry: left position, left muted, right position, right muted; and
    // band 2 (for the whole-channel copies)
    QTest::addColumn<QList<int>>("band6");
    QTest::addColumn<QList<int>>("band2");
    // Start: band 6 left +4 muted, right -3; band 2 left -5, right +2 muted.
    QTest::newRow("0 dB, unlocked")
        << false << false << "Set to 0 dB" << QList{0, 1, -3, 0} << QList{-5, 0, 2, 1};
    // Setting to 0 dB moves the slider and leaves the mute box alone: left 6 goes from 4 to 0 and
    // stays muted. The lock takes right 6 from -3 to 0 too.
    QTest::newRow("0 dB, locked") << true << false << "Set to 0 dB" << QList{0, 1, 0, 0}
                                  << QList{-5, 0, 2, 1};
    QTest::newRow("0 dB from the box, locked")
        << true << true << "Set to 0 dB" << QList{0, 1, 0, 0} << QList{-5, 0, 2, 1};
    QTest::newRow("reset band, locked")
        << true << false << "Reset band 6" << QList{0, 0, 0, 0} << QList{-5, 0, 2, 1};
    // A reset clears position and mute on both channels, even with the lock off.
    QTest::newRow("reset band, unlocked")
        << false << true << "Reset band 6" << QList{0, 0, 0, 0} << QList{-5, 0, 2, 1};
    QTest::newRow("copy to right, locked")
        << true << false << "Copy to right channel" << QList{4, 1, 4, 1} << QList{-5, 0, 2, 1};
    // The copy takes the +4 and the mute together, whatever the lock says.
    QTest::newRow("copy to right, unlocked")
        << false << true << "Copy to right channel" << QList{4, 1, 4, 1} << QList{-5, 0, 2, 1};
    QTest::newRow("copy left to right") << true << false << "Copy left channel to right"
                                        << QList{4, 1, 4, 1} << QList{-5, 0, -5, 0};
    // A whole-channel copy reaches band 2 as well: left 2 becomes +2 muted, and left 6 takes over
    // -3 and loses its mute.
    QTest::newRow("copy right to left") << false << false << "Copy right channel to left"
                                        << QList{-3, 0, -3, 0} << QList{2, 1, 2, 1};
  }

  void menuEntriesActOnTheBandUnderTheLock() {
    QFETCH(bool, locked);
    QFETCH(bool, onBox);
    QFETCH(QString, entry);
    QFETCH(QList<int>, band6);
    QFETCH(QList<int>, band2);
    TWindow w;
    // With the lock on, the key runs and clicks below would change both channels. The row's own
    // lock state is therefore set after them.
    w.SetLock(false);
    w.KeyTo(chLeft, 6, 4);
    w.KeyTo(chRight, 6, -3);
    QTest::mouseClick(&w.Box(chLeft, 6), Qt::LeftButton);
    w.KeyTo(chLeft, 2, -5);
    w.KeyTo(chRight, 2, 2);
    QTest::mouseClick(&w.Box(chRight, 2), Qt::LeftButton);
    w.SetLock(locked);
    const std::vector<int> before = w.Shown();
    const int steps = w.Steps();

    // A box and a slider are different classes, and the casts give the conditional operator the
    // common type it needs.
    QWidget& control = onBox ? static_cast<QWidget&>(w.Box(chLeft, 6))
                             : static_cast<QWidget&>(w.Slider(chLeft, 6));
    QMenu& menu = w.OpenMenu(control, false);
    QVERIFY(menu.isVisible());
    w.Choose(menu, entry);
    // Reads a band back from the controls in the column order of the rows, a checked box counting
    // as 1.
    const auto band = [&w](int b) {
      return QList{w.Slider(chLeft, b).Position(), int(w.Box(chLeft, b).Checked()),
                   w.Slider(chRight, b).Position(), int(w.Box(chRight, b).Checked())};
    };
    QCOMPARE(band(6), band6);
    QCOMPARE(band(2), band2);
    QCOMPARE(w.Steps(), steps + 1);
    w.form.Undo();
    QCOMPARE(w.Shown(), before);
  }

  void menuListsItsEntriesInOrderAndHighlightsTheFirstFromTheKeyboard_data() {
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("fromKeyboard");
    QTest::newRow("left slider, right button") << false << false;
    QTest::newRow("right slider, keyboard") << true << true;
  }

  void menuListsItsEntriesInOrderAndHighlightsTheFirstFromTheKeyboard() {
    QFETCH(bool, right);
    QFETCH(bool, fromKeyboard);
    TWindow w;
    QMenu& menu = w.OpenMenu(w.Slider(right ? chRight : chLeft, 17), fromKeyboard);
    QStringList captions;
    for (const QAction* action : menu.actions())
      captions << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(captions, (QStringList{"Set to 0 dB", "Reset band 17",
                                    right ? "Copy to left channel" : "Copy to right channel", "-",
                                    "Copy left channel to right", "Copy right channel to left"}));
    // The first entry is highlighted exactly when the request came from the keyboard.
    QCOMPARE(menu.activeAction() == menu.actions().constFirst(), fromKeyboard);
    if (fromKeyboard) {
      // The slider leaves 0 first, so that the entry "Set to 0 dB" has a visible effect. Return
      // then runs the highlighted entry without any arrow key.
      w.KeyTo(chRight, 17, 6);
      menu.close();
      QMenu& again = w.OpenMenu(w.Slider(chRight, 17), true);
      QTest::keyClick(&again, Qt::Key_Return);
      QCoreApplication::processEvents();
      QCOMPARE(w.Slider(chRight, 17).Position(), 0);
    }
    menu.close();
  }

  void shiftF10OpensTheMenuOfTheFocusedControl() {
    TWindow w;
    w.form.show();
    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // The focus decides which control the menu is for, so the second entry has to name band 3.
    w.Box(chRight, 3).setFocus();
    QTest::keyClick(&w.Box(chRight, 3), Qt::Key_F10, Qt::ShiftModifier);
    QMenu& menu = w.form.BandMenu.Menu();
    QVERIFY(menu.isVisible());
    QCOMPARE(menu.actions().at(1)->text(), "Reset band 3");
    QCOMPARE(menu.activeAction(), menu.actions().constFirst());
    menu.close();
  }

  void valueShowsBesideTheThumbWhileMovingAndHidesAfter_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("text");
    QTest::newRow("keys") << "keys" << 10 << "+6 dB";
    QTest::newRow("wheel") << "wheel" << 10 << "-2 dB";
    // The text stays empty here: how far 30 pixels move the value depends on the thumb's size, so
    // the test fills it in during the drag.
    QTest::newRow("drag") << "drag" << 10 << "";
    // The last band's slider stands at the window's right edge: the value goes on its left.
    QTest::newRow("keys, last band") << "keys" << 32 << "+6 dB";
  }

  void valueShowsBesideTheThumbWhileMovingAndHidesAfter() {
    QFETCH(QString, how);
    QFETCH(int, band);
    QFETCH(QString, text);
    TWindow w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    TTrackBar& slider = w.Slider(chLeft, band);
    QVERIFY(slider.ValueBubble() == nullptr);
    if (how == "keys") {
      // One and then a page of five: the bubble has to show the total, +6.
      QTest::keyClick(&slider, Qt::Key_Up);
      QTest::keyClick(&slider, Qt::Key_PageUp);
    } else if (how == "wheel") {
      TurnWheel(slider, -2 * 120);
    } else {
      // Widget coordinates grow downwards, so minus 30 is a move up, towards the maximum.
      const QPoint end = PressThumbAndMoveTo(slider, ThumbCentre(slider).y() - 30);
      text = slider.ValueText();
      QVERIFY(slider.Position() > 0);
      QVERIFY(slider.ValueBubble() != nullptr);
      // Longer than the hiding delay, so a bubble that did not wait for the release would be gone
      // by now.
      QTest::qWait(TTrackBar::BubbleDelay + 200);  // stays while the button is down
      QVERIFY(slider.ValueBubble() != nullptr);
      QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, end);
    }
    const TValueBubble* bubble = slider.ValueBubble();
    QVERIFY(bubble != nullptr);
    QCOMPARE(bubble->Text(), text);
    // No window of its own: drawn in the form's, above the controls, wholly inside it.
    QVERIFY(!bubble->isWindow());
    QCOMPARE(bubble->parentWidget(), &w.form);
    QVERIFY(w.form.rect().contains(bubble->geometry()));
    // Beside the thumb, level with it.
    const QRect placed = bubble->geometry();
    // The slider sits inside a group box and counts from its own corner, so thumb and track are
    // brought into the form's coordinates, which the bubble already uses.
    const QPoint thumb = slider.mapTo(&w.form, ThumbCentre(slider));
    const QRect track(slider.mapTo(&w.form, QPoint()), slider.size());
    // Either side of the slider passes, but not a place over it.
    QVERIFY(placed.left() > track.right() || placed.right() < track.left());
    QVERIFY(placed.top() <= thumb.y() && placed.bottom() >= thumb.y());
    // The other slider of the band followed by the lock, as the program set it: no bubble.
    QVERIFY(w.Slider(chRight, band).ValueBubble() == nullptr);
    // This wait comes last, because the bubble's text and place can no longer be read once
    // ValueBubble() gives null.
    QTRY_VERIFY_WITH_TIMEOUT(slider.ValueBubble() == nullptr, 3 * TTrackBar::BubbleDelay);
  }

  void mutedBandDimsItsSlidersGrooveAndUndoBringsItBack() {
    TWindow w;
    QTest::mouseClick(&w.Box(chLeft, 14), Qt::LeftButton);
    QVERIFY(w.Slider(chLeft, 14).Dimmed());
    QVERIFY(w.Slider(chRight, 14).Dimmed());  // the lock muted both
    QVERIFY(!w.Slider(chLeft, 13).Dimmed());
    // Sliders 13 and 14 both stand at 0, so the dimming is what sets their pictures apart. After
    // the undo they have to be equal, pixel for pixel.
    const QImage muted = w.Slider(chLeft, 14).grab().toImage();
    const QImage plain = w.Slider(chLeft, 13).grab().toImage();
    QVERIFY(muted != plain);
    w.form.Undo();
    QVERIFY(!w.Slider(chLeft, 14).Dimmed());
    QCOMPARE(w.Slider(chLeft, 14).grab().toImage(), plain);
  }

  // A drop is always taken as a copy: the window only reads the file, and a drop taken as a move
  // tells a file manager to delete it.
  void dropOfOneFileLoadsItAndAnythingElseIsRefused_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<bool>("taken");
    const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("one file") << "file" << any << Qt::KeyboardModifiers() << true;
    QTest::newRow("one file, Shift held for a move")
        << "file" << any << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    // With no copy on offer there is no action the window may take, so even a single file is
    // refused.
    QTest::newRow("one file that may only be moved")
        << "file" << Qt::DropActions(Qt::MoveAction) << Qt::KeyboardModifiers() << false;
    QTest::newRow("two files") << "two files" << any << Qt::KeyboardModifiers() << false;
    QTest::newRow("a folder") << "folder" << any << Qt::KeyboardModifiers() << false;
    QTest::newRow("text") << "text" << any << Qt::KeyboardModifiers() << false;
  }

  void dropOfOneFileLoadsItAndAnythingElseIsRefused() {
    QFETCH(QString, what);
    QFETCH(Qt::DropActions, offered);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(bool, taken);
    TWindow w;
    TempDir dir;
    WriteBytes(dir.File("plus.dat"), BandLines(std::string(kPlusOne) + " " + kPlusOne, {}));
    WriteBytes(dir.File("other.dat"), BandLines(std::string(kPlusOne) + " " + kPlusOne, {}));
    const QString file = QString::fromStdString(dir.File("plus.dat"));
    // The text row holds the same path as the file row, so it is refused for its kind and not for
    // its content. The events only point to this object, which has to outlive all three.
    QMimeData data;
    if (what == "file")
      data.setUrls({QUrl::fromLocalFile(file)});
    else if (what == "two files")
      data.setUrls({QUrl::fromLocalFile(file),
                    QUrl::fromLocalFile(QString::fromStdString(dir.File("other.dat")))});
    else if (what == "folder")
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.Path().string()))});
    else
      data.setText(file);

    const QPoint at(50, 50);
    // Enter, move and drop go in the order of a real drag, and each has to give the same answer.
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&w.form, &enter);
    QCOMPARE(enter.isAccepted(), taken);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&w.form, &move);
    QCOMPARE(move.isAccepted(), taken);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&w.form, &drop);
    QCOMPARE(drop.isAccepted(), taken);
    if (taken) {
      QCOMPARE(enter.dropAction(), Qt::CopyAction);
      QCOMPARE(move.dropAction(), Qt::CopyAction);
      QCOMPARE(drop.dropAction(), Qt::CopyAction);
    }
    // Lets anything the drop left to the event loop run before the results are read.
    QCoreApplication::processEvents();

    // Band 20 stands for the whole file, whose lines give +1. A refused drop has to leave slider,
    // file name and history untouched.
    QCOMPARE(w.Slider(chLeft, 20).Position(), taken ? 1 : 0);
    QCOMPARE(w.form.SystemOpenDialog1->FileName(), taken ? file : QString());
    QCOMPARE(w.Steps(), taken ? 1 : 0);
    QCOMPARE(w.boxes.size(), 0u);
  }
};

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is declared in
// this source file, so its generated moc code is included below.
QTEST_MAIN(Unit2EditingTest)
#include "unit2_editing_test.moc"
