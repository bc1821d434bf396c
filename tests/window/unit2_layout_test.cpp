// The main window as its stored description builds it: every component in its place, the Tab
// order, the controls' settings, the labels' font, the file dialog's types and the frame.

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <memory>

#include "components/pictures/prepared_picture.h"
#include "window/unit2.h"

namespace {

QString Name(const TComponent* component) {
  return QString::fromStdString(component->Name());
}

// The style's picture of a slider, as QSlider itself hands it to the style.
QStyleOptionSlider SliderOption(const QSlider& slider) {
  // initFrom copies the widget's rectangle, state and palette; the lines after it fill in what
  // only a slider knows. thumbsStartLevelWithTheZeroLabel asks the style for the thumb's place
  // with this option, so a range or position left out here would move the thumb it measures.
  QStyleOptionSlider option;
  option.initFrom(&slider);
  option.subControls = QStyle::SC_None;
  option.activeSubControls = QStyle::SC_None;
  option.orientation = slider.orientation();
  option.minimum = slider.minimum();
  option.maximum = slider.maximum();
  option.tickPosition = slider.tickPosition();
  option.tickInterval = slider.tickInterval();
  // upsideDown is true when the minimum belongs at the far end, which for a vertical slider is the
  // bottom. A vertical slider without inverted appearance therefore gets true, and the style puts
  // the maximum on top.
  option.upsideDown = slider.orientation() == Qt::Horizontal ? slider.invertedAppearance()
                                                             : !slider.invertedAppearance();
  // Replaces the direction that initFrom took from the widget, since mirroring is expressed by
  // upsideDown alone.
  option.direction = Qt::LeftToRight;
  option.sliderPosition = slider.sliderPosition();
  option.sliderValue = slider.value();
  option.singleStep = slider.singleStep();
  option.pageStep = slider.pageStep();
  return option;
}

// Both ends are included: Names("eq_l_", 2, 32) gives the 31 names eq_l_2 to eq_l_32. If last is
// below first, the list is empty.
QStringList Names(const char* prefix, int first, int last) {
  QStringList names;
  for (int band = first; band <= last; ++band)
    names << QString::fromLatin1(prefix) + QString::number(band);
  return names;
}

}  // namespace

// Builds one window in initTestCase and lets the test functions examine it, so whatever one of
// them does to the window, such as showing it or moving the focus, is still there for the next.
// The functions with a _data partner run once per row, and where the row's tag is a component's
// name it is also the key for FindComponent. Only fileDialogIsMadeOnlyWhenFirstNeeded builds a
// second window, because it needs one whose dialog has not been asked for yet.
class Unit2LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    // The form gets no owner, so form_ alone decides when it is destroyed. InitForm must follow
    // before anything is looked up in the form.
    form_ = std::make_unique<TForm1>(nullptr);
    form_->InitForm();
  }
  // Destroys the window while the application object still exists, as widgets must not outlive it.
  void cleanupTestCase() { form_.reset(); }

  // The rows cover the whole window: 6 on the form itself, 2 groups of 32 sliders, 32 mute boxes
  // and 4 labels (136), and the file dialog, which makes the 143 that
  // theWindowHoldsExactlyItsComponents expects. A component added to the window needs a row here
  // and a new count there.
  void componentsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // toolkit coordinates: top-left within the parent

    const auto row = [](const QString& name, const char* className, const char* parent,
                        QRect geometry) {
      // The tag is the component's exact name, because the test function reads it back to find the
      // component.
      QTest::newRow(qPrintable(name))
          << QString::fromLatin1(className) << QString::fromLatin1(parent) << geometry;
    };
    row("GroupBox1", "TGroupBox", "Form1", {4, 2, 821, 180});
    row("CBLock", "TCheckBox", "Form1", {8, 382, 130, 20});
    row("BSave", "TButton", "Form1", {740, 376, 80, 30});
    row("BLoad", "TButton", "Form1", {652, 376, 80, 30});
    row("BReset", "TButton", "Form1", {520, 376, 80, 30});
    row("GroupBox2", "TGroupBox", "Form1", {4, 186, 821, 180});
    const struct {
      const char* group;
      const char* channel;
      int firstLabel;
    } groups[] = {{"GroupBox1", "l", 1}, {"GroupBox2", "r", 5}};
    for (const auto& g : groups) {
      const QString channel = QString::fromLatin1(g.channel);
      for (int band = 1; band <= 32; ++band) {
        // Bands stand 24 px apart. For band 32 the step is 24 * 31 = 744, so its slider covers x
        // 752 to 772 and ends before the label column at 780.
        const int step = 24 * (band - 1);
        row(QStringLiteral("eq_%1_%2").arg(channel).arg(band), "TTrackBar", g.group,
            {8 + step, 36, 21, 120});
        row(QStringLiteral("mute_%1_%2").arg(channel).arg(band), "TCheckBox", g.group,
            {12 + step, 16, 17, 20});
      }
      // In the order of the label numbers: three beside the sliders' top, middle and bottom, then
      // one level with the row of mute boxes. Label1 to Label4 belong to the left group, Label5 to
      // Label8 to the right one.
      const QRect labels[] = {
          {780, 36, 37, 20}, {780, 88, 37, 20}, {780, 140, 37, 20}, {784, 16, 29, 16}};
      for (int i = 0; i < 4; ++i) {
        row(QStringLiteral("Label%1").arg(g.firstLabel + i), "TLabel", g.group, labels[i]);
      }
    }
    // The empty parent marks a component that is not a control; the test then stops before it
    // looks at the geometry.
    row("SystemOpenDialog1", "TSystemOpenDialog", "", {});
  }

  void componentsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, className);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    const std::string name = QTest::currentDataTag();

    TComponent* component = form_->FindComponent(name);
    QVERIFY2(component != nullptr, name.c_str());
    // The owner is the form even for components inside a group box; only the parent, checked
    // further down, is the group box.
    QCOMPARE(component->Owner(), form_.get());
    QCOMPARE(QString::fromLatin1(component->ClassName().data(), component->ClassName().size()),
             className);
    auto* control = dynamic_cast<TControl*>(component);
    if (parent.isEmpty()) {
      QVERIFY(control == nullptr);  // non-visual
      return;
    }
    QVERIFY(control != nullptr);
    QCOMPARE(Name(control->Parent()), parent);
    // The parent is held twice, in the components' tree and in the toolkit's widget tree, and the
    // two must agree. The geometry below is relative to the widget parent.
    QCOMPARE(control->Widget().parentWidget(), &control->Parent()->Widget());
    QCOMPARE(control->Widget().geometry(), geometry);
    QCOMPARE(control->Widget().objectName(), QString::fromStdString(name));
  }

  void theWindowHoldsExactlyItsComponents() {
    QCOMPARE(form_->ComponentCount(), 143);
    QCOMPARE(form_->Name(), "Form1");
    // Group box contents, buttons and the lock box: everything visible has its parent.
    QCOMPARE(form_->GroupBox1->Controls().size(), 68u);
    QCOMPARE(form_->GroupBox2->Controls().size(), 68u);
    // The two group boxes, the lock box and the three buttons. Each group box holds 32 + 32 + 4 =
    // 68.
    QCOMPARE(form_->Controls().size(), 6u);
  }

  void publishedFieldsReferToTheirComponents() {
    // Spot checks across the irregular part of the declaration order.
    const std::pair<const char*, TComponent*> fields[] = {
        {"GroupBox1", form_->GroupBox1}, {"eq_l_32", form_->eq_l_32},
        {"Label8", form_->Label8},       {"mute_r_2", form_->mute_r_2},
        {"eq_r_3", form_->eq_r_3},       {"mute_r_1", form_->mute_r_1},
        {"Label5", form_->Label5},       {"eq_r_1", form_->eq_r_1},
        {"BReset", form_->BReset},       {"SystemOpenDialog1", form_->SystemOpenDialog1},
    };
    // Compares pointers, so a field set to another component of the same class fails as well.
    for (const auto& [name, field] : fields)
      QCOMPARE(field, form_->FindComponent(name));
  }

  void tabVisitsTheControlsInTheStoredOrder_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("expected");

    // The expected list begins with the control after the start, and its length sets how many
    // times Tab is pressed: here 31 + 32 + 1 = 64.
    QTest::newRow("left group: all sliders, then all mute boxes")
        << "eq_l_1" << false
        << Names("eq_l_", 2, 32) + Names("mute_l_", 1, 32) + QStringList{"CBLock"};
    QTest::newRow("window: lock box and buttons between the groups")
        << "mute_l_32" << false << QStringList{"CBLock", "BSave", "BLoad", "BReset", "eq_r_1"};
    // Again 64 steps: 4 + 30 + 29 + 1. The last one shows that Tab wraps from eq_r_32 to eq_l_1.
    QTest::newRow("right group: its own irregular order, then round to the left group")
        << "eq_r_1" << false
        << QStringList{"mute_r_1", "mute_r_2", "eq_r_2", "eq_r_3"} + Names("mute_r_", 3, 32) +
               Names("eq_r_", 4, 32) + QStringList{"eq_l_1"};
    QTest::newRow("Shift+Tab goes back the same way")
        << "eq_r_3" << true
        << QStringList{"eq_r_2", "mute_r_2", "mute_r_1", "eq_r_1", "BReset", "BLoad"};
  }

  void tabVisitsTheControlsInTheStoredOrder() {
    QFETCH(QString, start);
    QFETCH(bool, backwards);
    QFETCH(QStringList, expected);

    form_->show();
    form_->activateWindow();
    // Without an active window QApplication::focusWidget() is null and no key would reach a
    // control, so the test waits before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    auto* first = dynamic_cast<TControl*>(form_->FindComponent(start.toStdString()));
    QVERIFY(first != nullptr);
    first->Widget().setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), &first->Widget());

    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
      QWidget* focused = QApplication::focusWidget();
      if (backwards) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
      } else {
        QTest::keyClick(focused, Qt::Key_Tab);
      }
      visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                              : QStringLiteral("(none)"));
    }
    QCOMPARE(visited, expected);
  }

  void slidersRunFromMinus12AtTheBottomToPlus12AtTheTop() {
    for (const TGroupBox* group : {form_->GroupBox1, form_->GroupBox2}) {
      for (TControl* control : group->Controls()) {
        auto* slider = dynamic_cast<TTrackBar*>(control);
        // The group's controls also include mute boxes and labels, which are passed over.
        if (slider == nullptr)
          continue;
        const QByteArray name = Name(slider).toLatin1();
        QVERIFY2(slider->Min() == -12 && slider->Max() == 12, name);
        QVERIFY2(slider->Position() == 0, name);
        QVERIFY2(slider->Orientation() == trVertical, name);
        QVERIFY2(!slider->invertedAppearance(), name);  // a vertical QSlider has max on top
        QVERIFY2(slider->LineSize() == 1 && slider->PageSize() == 5, name);
        QVERIFY2(slider->tickPosition() == QSlider::TicksRight, name);
        QVERIFY2(slider->tickInterval() == 1, name);
        // The focus policy is a set of bits, and StrongFocus, for one, contains TabFocus, so the
        // bit is tested rather than the whole value.
        QVERIFY2((slider->focusPolicy() & Qt::TabFocus) != 0, name);
      }
    }
  }

  void thumbsStartLevelWithTheZeroLabel() {
    for (const TGroupBox* group : {form_->GroupBox1, form_->GroupBox2}) {
      const TLabel* zero = group == form_->GroupBox1 ? form_->Label2 : form_->Label6;
      QCOMPARE(zero->text(), "0 dB");
      // The label's text is aligned to the top, so its middle lies half a line height below the
      // label's y. With a line height of 16 px that is 88 + 8 = 96, which is also the middle of a
      // slider that starts at 36 and is 120 high.
      const int textMiddle = zero->y() + QFontMetrics(zero->font()).height() / 2;
      for (TControl* control : group->Controls()) {
        auto* slider = dynamic_cast<TTrackBar*>(control);
        if (slider == nullptr)
          continue;
        const QStyleOptionSlider option = SliderOption(*slider);
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                             QStyle::SC_SliderHandle, slider);
        // The style answers in the slider's own coordinates. mapToParent brings them into the
        // group box, where the label's y is measured too.
        const int handleMiddle = slider->mapToParent(handle.center()).y();
        QVERIFY2(std::abs(handleMiddle - textMiddle) <= 3,
                 qPrintable(QStringLiteral("%1: thumb at %2, text at %3")
                                .arg(Name(slider))
                                .arg(handleMiddle)
                                .arg(textMiddle)));
      }
    }
  }

  // Across its track, every slider's thumb stands where the window's picture has it, with room
  // for the tick marks beside it, whatever the version of the toolkit's style (Fusion of Qt 6.8
  // moved it a pixel towards the ticks).
  void thumbsStandAcrossTheTrackAsDrawn() {
    for (TTrackBar* slider : form_->eqL) {
      const QRect thumb = slider->ThumbRect();
      // QRect::right() is the last column inside the rectangle, so -1 to 13 is a thumb 15 px wide,
      // and columns 14 to 20 of the 21 remain for the tick marks.
      QCOMPARE(slider->width(), 21);
      // The style's thumb reaches past the slider's left edge; the picture stops at the ring that
      // the focus rectangle keeps.
      QCOMPARE(std::pair(thumb.left(), thumb.right()), std::pair(-1, 13));
    }
  }

  void checkBoxesStartAsStored() {
    QVERIFY(form_->CBLock->Checked());
    QCOMPARE(form_->CBLock->text(), "Lock right/left");
    QVERIFY(!form_->CBLock->isTristate());
    for (const TGroupBox* group : {form_->GroupBox1, form_->GroupBox2}) {
      for (TControl* control : group->Controls()) {
        auto* box = dynamic_cast<TCheckBox*>(control);
        if (box == nullptr)
          continue;
        QVERIFY2(!box->Checked() && box->text().isEmpty() && !box->isTristate(),
                 qPrintable(Name(box)));
      }
    }
  }

  void captions() {
    QCOMPARE(form_->windowTitle(), "larkspur equalizer");
    QCOMPARE(form_->GroupBox1->title(), "Left Channel");
    QCOMPARE(form_->GroupBox2->title(), "Right Channel");
    QCOMPARE(form_->BSave->text(), "Save");
    QCOMPARE(form_->BLoad->text(), "Load");
    QCOMPARE(form_->BReset->text(), "Reset");
  }

  void labelsShowTheirWholeText_data() {
    QTest::addColumn<QString>("text");
    const char* texts[] = {"+12 dB", "0 dB", "-12 dB", "Mute"};
    for (int i = 0; i < 8; ++i) {
      // The texts repeat every four labels: Label6 has i = 5, and 5 % 4 = 1 gives "0 dB".
      QTest::newRow(qPrintable(QStringLiteral("Label%1").arg(i + 1)))
          << QString::fromLatin1(texts[i % 4]);
    }
  }

  void labelsShowTheirWholeText() {
    QFETCH(QString, text);
    const auto* label = dynamic_cast<TLabel*>(form_->FindComponent(QTest::currentDataTag()));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->font().pointSize(), 9);
    // This is the family the label asks for. The failure message below names the one QFontInfo
    // reports as really used, which tells a missing font from text that is too wide.
    QCOMPARE(label->font().families().value(0), "WarpSans");
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(!label->wordWrap());

    // Drawn from the label's top-left corner, the text's ink must end inside the label.
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.tightBoundingRect(text);
    const QRect area = label->contentsRect();
    QVERIFY2(metrics.horizontalAdvance(text) <= area.width(),
             qPrintable(QStringLiteral("%1 px wide in %2 px, font %3")
                            .arg(metrics.horizontalAdvance(text))
                            .arg(area.width())
                            .arg(QFontInfo(label->font()).family())));
    // The ink's rectangle is relative to the baseline, so adding the ascent gives the row of the
    // lowest ink counted from the label's top. Rows count from 0: in a label 20 px high the last
    // usable one is 19, hence the strict comparison.
    QVERIFY2(metrics.ascent() + ink.bottom() < area.height(),
             qPrintable(QStringLiteral("ink ends at %1 in %2 px")
                            .arg(metrics.ascent() + ink.bottom())
                            .arg(area.height())));
  }

  void fileDialogIsMadeOnlyWhenFirstNeeded() {
    const auto dialogs = [] {
      int count = 0;
      for (const QWidget* w : QApplication::topLevelWidgets())
        count += qobject_cast<const QFileDialog*>(w) != nullptr;
      return count;
    };
    // The count covers the whole application, and form_ may already have a dialog, so only the
    // difference counts.
    const int before = dialogs();
    TForm1 form(nullptr);
    form.InitForm();
    QCOMPARE(dialogs(), before);
    form.SystemOpenDialog1->PreparedDialog();
    QCOMPARE(dialogs(), before + 1);
  }

  void fileDialogOffersDatThenAll() {
    TSystemOpenDialog& component = *form_->SystemOpenDialog1;
    QCOMPARE(component.Filter(), "DAT|*.dat|All|*");
    // FilterIndex counts from 1, while the combo box's currentIndex below counts from 0; both mean
    // "DAT".
    QCOMPARE(component.FilterIndex(), 1);
    QVERIFY(component.FileName().isEmpty());
    QVERIFY(component.DefaultExt().isEmpty());

    QFileDialog& dialog = component.PreparedDialog();
    QCOMPARE(dialog.nameFilters(), (QStringList{"DAT (*.dat)", "All (*)"}));
    // The preselected type filters the list of files from the start.
    const auto* files = dialog.findChild<QFileSystemModel*>();
    QVERIFY(files != nullptr);
    // The model takes the bare pattern, without the description that the dialog's own name filters
    // carry.
    QCOMPARE(files->nameFilters(), QStringList{"*.dat"});
    // What the user sees in the list of types: the descriptions alone.
    const auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types != nullptr);
    QCOMPARE(types->count(), 2);
    QCOMPARE(types->itemText(0), "DAT");
    QCOMPARE(types->itemText(1), "All");
    QCOMPARE(types->currentIndex(), 0);
  }

  void windowHasAFixedClientAreaAndAnIcon() {
    QCOMPARE(form_->size(), QSize(830, 414));
    // A drag of the border cannot leave 830 x 414: from there the size goes in steps larger than
    // any screen. Nothing caps it, so that the window can still be maximized.
    QCOMPARE(form_->minimumSize(), QSize(830, 414));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      QCOMPARE(form_->baseSize(), QSize(830, 414));
      // Steps count from the base size, so the next width after 830 would be at least 830 + 32767
      // = 33597.
      QVERIFY(form_->sizeIncrement().width() >= 32767 && form_->sizeIncrement().height() >= 32767);
      QCOMPARE(form_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    } else {
      // Without size steps the border would give any size: the window keeps its one size.
      QCOMPARE(form_->maximumSize(), QSize(830, 414));
    }
    QVERIFY(!form_->windowIcon().isNull());
    QCOMPARE(form_->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    // Drawn, not scaled up, for screens at twice the resolution.
    QVERIFY(form_->windowIcon().availableSizes().contains(QSize(64, 64)));
    // Both pictures are decoded when the program is built, to the very pixels of the pictures.
    for (const QString& name : {QStringLiteral(":/icons/larkspur-eq.png"),
                                QStringLiteral(":/icons/larkspur-eq@2x.png")}) {
      const QImage prepared = ReadPreparedPicture(name);
      QVERIFY2(!prepared.isNull(), qPrintable(name));
      // Images of different formats compare as unequal, so the decoded picture is brought to the
      // format expected of the prepared one.
      QImage decoded = QImage(name).convertToFormat(QImage::Format_ARGB32);
      decoded.setDevicePixelRatio(1);  // the toolkit reads "@2x" in the name as a ratio of 2
      QCOMPARE(prepared, decoded);
    }
  }

  void frameStandsAt123FromTheLeftAnd1AboveTheBottom() {
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QRect screen = form_->screen()->geometry();
    const QRect frame = form_->frameGeometry();
    QCOMPARE(frame.left(), screen.left() + 123);
    // QRect::bottom() is the last row inside the rectangle. On a screen with rows 0 to 1079 the
    // frame, title bar and border included, ends at row 1078 and leaves one row free.
    QCOMPARE(frame.bottom(), screen.bottom() - 1);
  }

  void storedEventBindings() {
    QVERIFY(form_->OnCreate);
    QVERIFY(form_->BSave->OnClick);
    QVERIFY(form_->BLoad->OnClick);
    QVERIFY(form_->BReset->OnClick);
    QVERIFY(!form_->CBLock->OnClick);  // the lock box has no handler of its own
  }

 private:
  std::unique_ptr<TForm1> form_;
};

// Supplies a main that creates the QApplication before the test object. The .moc file has to be
// included here because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(Unit2LayoutTest)
#include "unit2_layout_test.moc"
