// 100,000 user actions picked at random, with a fixed seed so that a failure can be replayed:
// thumb drags, keys, clicks and double clicks on the track, wheel notches, mute clicks, lock
// clicks, Reset, undo and redo, all through the toolkit's input events. After each one every
// control must show exactly what the band settings hold, every position must lie within
// -12..+12, and the history must lead back to the start: every undo and redo lands exactly on
// the state recorded for its step.

#include <QApplication>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "settings/band_changes.h"

#include "support/track_bar_input.h"
#include "window/unit2.h"

namespace {

constexpr int kActions = 100'000;
constexpr std::uint32_t kSeed = 20'240'517;

class TRandomUser {
 public:
  explicit TRandomUser(TForm1& form) : form_(form), random_(kSeed) {}

  // What the last action may do to the history besides adding a step.
  enum TKind { kOther, kStep, kUndo, kRedo };
  TKind LastKind() const { return kind_; }

  // Does one action and describes it, for the failure message.
  QString Act() {
    const int kind = Pick(0, 107);
    kind_ = (kind >= 25 && kind < 50) || (kind >= 65 && kind < 70) ? kStep : kOther;
    if (kind >= 105) {
      kind_ = kRedo;
      form_.Redo();
      return QStringLiteral("redo");
    }
    if (kind >= 100) {
      kind_ = kUndo;
      form_.Undo();
      return QStringLiteral("undo");
    }
    if (kind < 25)
      return Drag();
    if (kind < 50)
      return Key();
    if (kind < 65)
      return TrackClick();
    if (kind < 70)
      return Wheel();
    if (kind < 88)
      return MuteClick();
    if (kind < 99)
      return LockClick();
    QTest::mouseClick(form_.BReset, Qt::LeftButton);
    return QStringLiteral("Reset");
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  TTrackBar& AnySlider() {
    const int band = Pick(1, TBandSettings::BandCount);
    return *(Pick(0, 1) == 0 ? form_.eqL : form_.eqR)[band - 1];
  }
  TCheckBox& AnyBox() {
    const int band = Pick(1, TBandSettings::BandCount);
    return *(Pick(0, 1) == 0 ? form_.muteL : form_.muteR)[band - 1];
  }
  static QString Named(const TComponent& component) {
    return QString::fromStdString(component.Name());
  }

  // Press on the thumb, one to three moves anywhere along the slider and beyond its ends,
  // release.
  QString Drag() {
    TTrackBar& slider = AnySlider();
    QPoint pointer = ThumbCentre(slider);
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, pointer);
    QString moves;
    for (int i = Pick(1, 3); i > 0; --i) {
      pointer.setY(Pick(-15, slider.height() + 15));
      QTest::mouseMove(&slider, pointer);
      moves += QStringLiteral(" %1").arg(pointer.y());
    }
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, pointer);
    return QStringLiteral("drag %1 to%2").arg(Named(slider), moves);
  }

  QString Key() {
    static const Qt::Key keys[] = {Qt::Key_Up,   Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                                   Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,   Qt::Key_Right};
    TTrackBar& slider = AnySlider();
    const Qt::Key key = keys[Pick(0, 7)];
    QTest::keyClick(&slider, key);
    return QStringLiteral("key %1 on %2").arg(key).arg(Named(slider));
  }

  // Anywhere on the slider: mostly the track, now and then the thumb itself.
  QString TrackClick() {
    TTrackBar& slider = AnySlider();
    const QPoint at(slider.width() / 2, Pick(0, slider.height() - 1));
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, at);
    if (Pick(0, 9) == 0) {  // a double click
      QTest::mouseDClick(&slider, Qt::LeftButton, Qt::NoModifier, at);
      QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, at);
    }
    return QStringLiteral("click %1 at %2").arg(Named(slider)).arg(at.y());
  }

  QString Wheel() {
    TTrackBar& slider = AnySlider();
    const int angle = Pick(-3, 3) * 60;
    TurnWheel(slider, angle);
    return QStringLiteral("wheel %1 on %2").arg(angle).arg(Named(slider));
  }

  QString MuteClick() {
    TCheckBox& box = AnyBox();
    QTest::mouseClick(&box, Qt::LeftButton);
    return QStringLiteral("click %1").arg(Named(box));
  }

  QString LockClick() {
    // On the box itself, not on its caption.
    QStyleOptionButton option;
    option.initFrom(form_.CBLock);
    const QRect indicator =
        form_.CBLock->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, form_.CBLock);
    QTest::mouseClick(form_.CBLock, Qt::LeftButton, Qt::NoModifier, indicator.center());
    return QStringLiteral("click CBLock");
  }

  TForm1& form_;
  std::mt19937 random_;
  TKind kind_ = kOther;
};

// The bands in little room, for a record of every step of a long history.
std::vector<signed char> Packed(const TBandSettings& settings) {
  std::vector<signed char> packed;
  packed.reserve(2 * TBandSettings::BandCount);
  for (const auto& channel : CurrentState(settings)) {
    for (const TBandValue& value : channel)
      packed.push_back(static_cast<signed char>(value.Position * 2 + (value.Muted ? 1 : 0)));
  }
  return packed;
}

// The first control that differs from the band settings or lies outside the range; empty if
// there is none.
QString Mismatch(const TForm1& form) {
  const TBandSettings& model = form.BandSettings;
  for (TChannel channel : {chLeft, chRight}) {
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      const TTrackBar* slider = (channel == chLeft ? form.eqL : form.eqR)[band - 1];
      const TCheckBox* box = (channel == chLeft ? form.muteL : form.muteR)[band - 1];
      const int position = model.GetPosition(channel, band);
      if (slider->Position() != position || position < -12 || position > 12)
        return QStringLiteral("%1 shows %2, settings hold %3")
            .arg(QString::fromStdString(slider->Name()))
            .arg(slider->Position())
            .arg(position);
      if (box->Checked() != model.GetMuted(channel, band))
        return QString::fromStdString(box->Name());
    }
  }
  return form.CBLock->Checked() == model.GetLocked() ? QString() : QStringLiteral("CBLock");
}

}  // namespace

class Unit2RandomInputTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void everyControlShowsTheBandSettingsAfterEachAction() {
    TForm1 form(nullptr);
    form.InitForm();
    TRandomUser user(form);
    // The band settings' reports show that the actions really reach them.
    int reports = 0;
    auto show = form.BandSettings.OnBandChanged;
    form.BandSettings.OnBandChanged = [&](TChannel channel, int band) {
      ++reports;
      show(channel, band);
    };
    // The state after each step of the history, entry 0 the state before its oldest step (the
    // start, until the history drops its oldest steps for its limits).
    std::vector<std::vector<signed char>> recorded{Packed(form.BandSettings)};
    const TUndoHistory& history = form.Editing.History();
    int actionsThatChangedSomething = 0;
    for (int action = 1; action <= kActions; ++action) {
      const int before = reports;
      int stepBefore = history.Index();
      const long long droppedBefore = history.Dropped();
      const QString what = user.Act();
      // Steps that the history dropped leave the record too, and the step counts shift with them.
      const auto dropped = static_cast<std::size_t>(history.Dropped() - droppedBefore);
      recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(dropped, recorded.size())));
      stepBefore -= static_cast<int>(dropped);
      actionsThatChangedSomething += reports != before;
      QString mismatch = Mismatch(form);
      const int step = history.Index();
      const auto now = Packed(form.BandSettings);
      if (mismatch.isEmpty()) {
        if (step > stepBefore && user.LastKind() != TRandomUser::kRedo) {
          // New steps; a click followed by a double click makes two, whose state in between
          // is learnt when an undo first lands on it.
          recorded.resize(static_cast<std::size_t>(stepBefore) + 1);
          recorded.resize(static_cast<std::size_t>(step));
          recorded.push_back(now);
        } else if (step == stepBefore && user.LastKind() == TRandomUser::kStep && step > 0 &&
                   recorded[static_cast<std::size_t>(step)] != now) {
          recorded[static_cast<std::size_t>(step)] = now;  // merged into the step before
        } else if (step == stepBefore - 1 && user.LastKind() == TRandomUser::kStep) {
          recorded.resize(static_cast<std::size_t>(step) + 1);  // merged back to nothing
        }
        if (step >= 0 && static_cast<std::size_t>(step) < recorded.size() &&
            recorded[static_cast<std::size_t>(step)].empty())
          recorded[static_cast<std::size_t>(step)] = now;
        if (step < 0 || static_cast<std::size_t>(step) >= recorded.size())
          mismatch = QStringLiteral("history at step %1 of %2").arg(step).arg(recorded.size());
        else if (recorded[static_cast<std::size_t>(step)] != now)
          mismatch = QStringLiteral("state differs from step %1 of the history").arg(step);
      }
      if (!mismatch.isEmpty()) {
        QFAIL(
            qPrintable(QStringLiteral("after action %1 (%2): %3").arg(action).arg(what, mismatch)));
      }
    }
    // And literally: undoing everything returns to the start, redoing everything to the end.
    const long long steps = history.Dropped() + static_cast<long long>(recorded.size());
    QVERIFY2(steps > kActions / 10, qPrintable(QString::number(steps)));
    QVERIFY(history.Dropped() > 0);  // long enough to reach the limits
    while (history.CanUndo())
      form.Undo();
    QVERIFY(Packed(form.BandSettings) == recorded.front());
    while (history.CanRedo())
      form.Redo();
    QVERIFY(Packed(form.BandSettings) == recorded.back());
    QVERIFY(history.Index() + 1 == static_cast<int>(recorded.size()));
    QCOMPARE(Mismatch(form), QString());
    QVERIFY2(actionsThatChangedSomething > kActions / 2,
             qPrintable(QString::number(actionsThatChangedSomething)));
  }
};

QTEST_MAIN(Unit2RandomInputTest)
#include "unit2_random_input_test.moc"
