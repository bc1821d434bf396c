// The main window as assistive technology sees it: every slider and mute box named by channel
// and band, the sliders' values in decibels as the program and the user change them, the hints
// that follow the values, and the other controls named by their captions.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <memory>

#include "components/toolkit/toolkit.h"
#include "window/unit2.h"

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface == nullptr)
    qFatal("no accessible interface for %s", qPrintable(widget->objectName()));
  return iface;
}

QString AccessibleName(QWidget* widget) {
  return Accessible(widget)->text(QAccessible::Name);
}

QString AccessibleValue(QWidget* widget) {
  return Accessible(widget)->text(QAccessible::Value);
}

}  // namespace

class Unit2AccessibilityTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init() {
    form_ = std::make_unique<TForm1>(nullptr);
    form_->InitForm();
  }
  void cleanup() { form_.reset(); }

  void everyBandControlIsNamedByChannelAndBand() {
    const struct {
      TChannel channel;
      const char* sliderName;
      const char* muteName;
    } channels[] = {{chLeft, "Left channel, band %1", "Mute left channel, band %1"},
                    {chRight, "Right channel, band %1", "Mute right channel, band %1"}};
    for (const auto& c : channels) {
      for (int band = 1; band <= TBandSettings::BandCount; ++band) {
        TTrackBar* slider = (c.channel == chLeft ? form_->eqL : form_->eqR)[band - 1];
        TCheckBox* box = (c.channel == chLeft ? form_->muteL : form_->muteR)[band - 1];
        QCOMPARE(Accessible(slider)->role(), QAccessible::Slider);
        QCOMPARE(AccessibleName(slider), QString::fromLatin1(c.sliderName).arg(band));
        QCOMPARE(Accessible(box)->role(), QAccessible::CheckBox);
        QCOMPARE(AccessibleName(box), QString::fromLatin1(c.muteName).arg(band));
        // The visible captions stay as they were: the mute boxes have none.
        QCOMPARE(box->text(), QString());
      }
    }
  }

  void theOtherControlsAreNamedByTheirCaptions_data() {
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("name");
    QTest::newRow("CBLock") << "CBLock"
                            << "Lock right/left";
    QTest::newRow("BSave") << "BSave"
                           << "Save";
    QTest::newRow("BLoad") << "BLoad"
                           << "Load";
    QTest::newRow("BReset") << "BReset"
                            << "Reset";
  }
  void theOtherControlsAreNamedByTheirCaptions() {
    QFETCH(QString, component);
    QFETCH(QString, name);
    auto* widget = form_->findChild<QWidget*>(component);
    QVERIFY(widget != nullptr);
    QCOMPARE(AccessibleName(widget), name);
  }

  // The program moves left band 5; the lock copies it to the right. The value text, the value
  // interface and the hint of both sliders follow, and positions beyond the range are clamped.
  void programChangesShowInDecibels_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("bottom") << -12 << -12 << "-12 dB";
    QTest::newRow("one below") << -1 << -1 << "-1 dB";
    QTest::newRow("one above") << 1 << 1 << "+1 dB";
    QTest::newRow("three") << 3 << 3 << "+3 dB";
    QTest::newRow("top") << 12 << 12 << "+12 dB";
    QTest::newRow("above the top") << 40 << 12 << "+12 dB";
    QTest::newRow("below the bottom") << -40 << -12 << "-12 dB";
  }
  void programChangesShowInDecibels() {
    QFETCH(int, position);
    QFETCH(int, shown);
    QFETCH(QString, text);
    const struct {
      TTrackBar* slider;
      const char* name;
    } sliders[] = {{form_->eq_l_5, "Left channel, band 5"},
                   {form_->eq_r_5, "Right channel, band 5"}};

    for (const auto& s : sliders) {
      QCOMPARE(AccessibleValue(s.slider), QStringLiteral("0 dB"));
      QCOMPARE(s.slider->toolTip(), QString::fromLatin1(s.name) + QStringLiteral(": 0 dB"));
    }
    form_->BandSettings.SetPosition(chLeft, 5, position);
    for (const auto& s : sliders) {
      QAccessibleInterface* iface = Accessible(s.slider);
      QCOMPARE(iface->text(QAccessible::Value), text);
      QVERIFY(iface->valueInterface() != nullptr);
      QCOMPARE(iface->valueInterface()->currentValue().toInt(), shown);
      QCOMPARE(s.slider->toolTip(), QString::fromLatin1(s.name) + QStringLiteral(": ") + text);
    }
    // The name stays the band's, whatever the value.
    QCOMPARE(AccessibleName(form_->eq_l_5), QStringLiteral("Left channel, band 5"));
    // Neighbouring bands are untouched.
    QCOMPARE(AccessibleValue(form_->eq_l_4), QStringLiteral("0 dB"));
    QCOMPARE(form_->eq_r_6->toolTip(), QStringLiteral("Right channel, band 6: 0 dB"));
  }

  // The window is announced as a frame with its title, not as an anonymous part of a window.
  void theWindowIsAFrameNamedByItsTitle() {
    QAccessibleInterface* window = Accessible(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("larkspur equalizer"));
  }

  // Bridges that carry no value text (the AT-SPI bridge of Qt 6.4) carry the description: the
  // value with its unit after every change, and whether the band is muted, by any way the
  // band changes.
  void theDescriptionSaysValueAndMuteState() {
    const auto description = [](QWidget* w) {
      return Accessible(w)->text(QAccessible::Description);
    };
    QCOMPARE(description(form_->eq_l_3), QStringLiteral("0 dB"));
    form_->BandSettings.SetPosition(chLeft, 3, 4);
    QCOMPARE(description(form_->eq_l_3), QStringLiteral("+4 dB"));
    QCOMPARE(description(form_->eq_r_3), QStringLiteral("+4 dB"));

    // A click on the right mute box; the lock mutes the left as well.
    QTest::mouseClick(form_->mute_r_3, Qt::LeftButton);
    QCOMPARE(description(form_->eq_l_3), QStringLiteral("+4 dB, muted"));
    QCOMPARE(description(form_->eq_r_3), QStringLiteral("+4 dB, muted"));
    QCOMPARE(form_->eq_r_3->toolTip(), QStringLiteral("Right channel, band 3: +4 dB, muted"));
    QTest::keyClick(form_->eq_r_3, Qt::Key_Down);
    QCOMPARE(description(form_->eq_r_3), QStringLiteral("+3 dB, muted"));

    // The lock off; an assistive tool unmutes the left box only.
    form_->CBLock->click();
    Accessible(form_->mute_l_3)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(!form_->BandSettings.GetMuted(chLeft, 3));
    QCOMPARE(description(form_->eq_l_3), QStringLiteral("+3 dB"));
    QCOMPARE(description(form_->eq_r_3), QStringLiteral("+3 dB, muted"));
    form_->BResetOnClick(nullptr);
    QCOMPARE(description(form_->eq_r_3), QStringLiteral("0 dB"));
  }

  // An assistive tool's Toggle on the lock box changes the lock, as a click does.
  void toggleOnTheLockBoxUnlocks() {
    QVERIFY(form_->BandSettings.GetLocked());
    Accessible(form_->CBLock)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY(!form_->BandSettings.GetLocked());
    QVERIFY(!form_->CBLock->Checked());
    form_->BandSettings.SetPosition(chLeft, 8, 5);
    QCOMPARE(form_->BandSettings.GetPosition(chRight, 8), 0);
  }

  void valueInterfaceGivesTheRange() {
    QAccessibleValueInterface* value = Accessible(form_->eq_r_32)->valueInterface();
    QVERIFY(value != nullptr);
    QCOMPARE(value->minimumValue().toInt(), -12);
    QCOMPARE(value->maximumValue().toInt(), 12);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
  }

  // A key press and an assistive tool setting the value both act as the user: the band settings
  // take the position, the lock copies it, and the texts follow.
  void userChangesShowInDecibels() {
    form_->eq_l_7->setFocus();
    QTest::keyClick(form_->eq_l_7, Qt::Key_PageUp);
    QTest::keyClick(form_->eq_l_7, Qt::Key_Up);
    QCOMPARE(form_->BandSettings.GetPosition(chRight, 7), 6);
    QCOMPARE(AccessibleValue(form_->eq_l_7), QStringLiteral("+6 dB"));
    QCOMPARE(AccessibleValue(form_->eq_r_7), QStringLiteral("+6 dB"));
    QCOMPARE(form_->eq_l_7->toolTip(), QStringLiteral("Left channel, band 7: +6 dB"));

    Accessible(form_->eq_r_9)->valueInterface()->setCurrentValue(-8);
    QCOMPARE(form_->BandSettings.GetPosition(chRight, 9), -8);
    QCOMPARE(form_->BandSettings.GetPosition(chLeft, 9), -8);
    QCOMPARE(AccessibleValue(form_->eq_l_9), QStringLiteral("-8 dB"));
    QCOMPARE(form_->eq_r_9->toolTip(), QStringLiteral("Right channel, band 9: -8 dB"));
  }

  // A hint on the screen when the value changes shows the new value at once.
  void aShowingHintFollowsTheValue() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    TTrackBar* slider = form_->eq_r_12;
    QToolTip::showText(slider->mapToGlobal(slider->rect().center()), slider->toolTip(), slider);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Right channel, band 12: 0 dB"));

    QTest::keyClick(slider, Qt::Key_Up);
    QCOMPARE(QToolTip::text(), QStringLiteral("Right channel, band 12: +1 dB"));
    form_->BandSettings.SetPosition(chLeft, 12, -3);
    QCOMPARE(QToolTip::text(), QStringLiteral("Right channel, band 12: -3 dB"));
    QToolTip::hideText();
  }

 private:
  // As in the program: the connection to the toolkit brings the layer's accessibility.
  const TToolkitConnection toolkit_{"window_accessibility_tests"};
  std::unique_ptr<TForm1> form_;
};

QTEST_MAIN(Unit2AccessibilityTest)
#include "unit2_accessibility_test.moc"
