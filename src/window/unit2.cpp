#include "window/unit2.h"

#include <QFile>
#include <QShortcut>

#include "components/class_registry.h"
#include "components/message_box.h"
#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "settings/equalizer_file.h"
#include "window/unit2_description.h"

TForm1* Form1 = nullptr;

namespace {

// The unit's initialisation, run before main(): every class that the description names must
// be registered before a window is built from it.
[[maybe_unused]] const bool kClassesRegistered = [] {
  RegisterClasses<TForm1, TGroupBox, TTrackBar, TLabel, TCheckBox, TButton, TSystemOpenDialog>();
  return true;
}();

}  // namespace

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  BandSettings.OnBandChanged = [this](TChannel channel, int band) { ShowBand(channel, band); };
  // Keys that users of every desktop program expect; they act as clicks on the buttons.
  const auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  connect(save, &QShortcut::activated, this, [this] { BSave->click(); });
  const auto* load = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
  connect(load, &QShortcut::activated, this, [this] { BLoad->click(); });
}

TForm1::~TForm1() {
  if (Form1 == this)
    Form1 = nullptr;
}

std::string_view TForm1::Description() const {
  return Form1Description;
}

std::span<const TPublishedField> TForm1::PublishedFields() const {
  static const TPublishedField fields[] = {
      LARKSPUR_PUBLISHED_FIELD(TForm1, GroupBox1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_3),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_4),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_5),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_6),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_7),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_8),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_9),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_10),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_11),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_12),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_13),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_14),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_15),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_16),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_17),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_18),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_19),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_20),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_21),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_22),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_23),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_24),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_25),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_26),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_27),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_28),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_29),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_30),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_31),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_l_32),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label3),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_3),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_4),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_5),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_6),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_7),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_8),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_9),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_10),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_11),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_12),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_13),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_14),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_15),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_16),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_17),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_18),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_19),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_20),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_21),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_22),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_23),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_24),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_25),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_26),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_27),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_28),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_29),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_30),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_31),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_l_32),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label4),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label8),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_3),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_3),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_4),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_5),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_6),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_7),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_8),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_9),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_10),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_11),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_12),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_13),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_14),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_15),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_16),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_17),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_18),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_19),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_20),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_21),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_22),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_23),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_24),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_25),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_26),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_27),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_28),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_29),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_30),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_31),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_32),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_4),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_5),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_6),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_7),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_8),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_9),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_10),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_11),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_12),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_13),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_14),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_15),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_16),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_17),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_18),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_19),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_20),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_21),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_22),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_23),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_24),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_25),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_26),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_27),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_28),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_29),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_30),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_31),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_32),
      LARKSPUR_PUBLISHED_FIELD(TForm1, SystemOpenDialog1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, mute_r_1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label7),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label6),
      LARKSPUR_PUBLISHED_FIELD(TForm1, Label5),
      LARKSPUR_PUBLISHED_FIELD(TForm1, eq_r_1),
      LARKSPUR_PUBLISHED_FIELD(TForm1, GroupBox2),
      LARKSPUR_PUBLISHED_FIELD(TForm1, CBLock),
      LARKSPUR_PUBLISHED_FIELD(TForm1, BSave),
      LARKSPUR_PUBLISHED_FIELD(TForm1, BLoad),
      LARKSPUR_PUBLISHED_FIELD(TForm1, BReset),
  };
  return fields;
}

std::span<const TPublishedMethod> TForm1::PublishedMethods() const {
  static const TPublishedMethod methods[] = {
      LARKSPUR_PUBLISHED_METHOD(TForm1, muteOnClick),
      LARKSPUR_PUBLISHED_METHOD(TForm1, eqOnChange),
      LARKSPUR_PUBLISHED_METHOD(TForm1, Form1OnCreate),
      LARKSPUR_PUBLISHED_METHOD(TForm1, BResetOnClick),
      LARKSPUR_PUBLISHED_METHOD(TForm1, BSaveOnClick),
      LARKSPUR_PUBLISHED_METHOD(TForm1, BLoadOnClick),
  };
  return methods;
}

namespace {

// The band of a control, 1 to 32, found by looking it up in a channel's arrays; 0 if it is in
// neither.
template <class Control>
int FindBand(const std::array<Control*, TBandSettings::BandCount>& left,
             const std::array<Control*, TBandSettings::BandCount>& right, const TObject* Sender,
             TChannel& channel) {
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    if (left[band - 1] == Sender) {
      channel = chLeft;
      return band;
    }
    if (right[band - 1] == Sender) {
      channel = chRight;
      return band;
    }
  }
  return 0;
}

// A position as the labels beside the sliders write it: "+3 dB", "0 dB", "-12 dB".
QString DecibelText(int position) {
  return (position > 0 ? QStringLiteral("+") : QString()) + QString::number(position) +
         QStringLiteral(" dB");
}

std::string LocalPath(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

}  // namespace

void TForm1::Loaded() {
  TForm::Loaded();
  if (CBLock == nullptr)
    return;  // InitForm reports the missing component
  BandSettings.SetLocked(CBLock->Checked());
  connect(CBLock, &QAbstractButton::clicked, this, &TForm1::CBLockClicked);
}

void TForm1::CBLockClicked(bool checked) {
  BandSettings.SetLocked(checked);
}

void TForm1::ShowBand(TChannel channel, int band) {
  TTrackBar* slider = (channel == chLeft ? eqL : eqR)[band - 1];
  TCheckBox* box = (channel == chLeft ? muteL : muteR)[band - 1];
  // Settings changed before Form1OnCreate has filled the arrays have nothing to show yet.
  if (slider == nullptr || box == nullptr)
    return;
  // The slider reports this back through eqOnChange, which finds the settings already equal.
  slider->SetPosition(BandSettings.GetPosition(channel, band));
  box->SetChecked(BandSettings.GetMuted(channel, band));
  slider->UpdateTexts();  // they tell whether the band is muted
}

void TForm1::ShowFileError(const EInOutError& error) {
  MessageBox({.Text = error.Message(), .Caption = "Error", .Type = mtWarning, .Buttons = {mbOK}});
}

void TForm1::muteOnClick(TObject* Sender) {
  TChannel channel = chLeft;
  const int band = FindBand(muteL, muteR, Sender, channel);
  if (band == 0)
    return;
  const TCheckBox* box = (channel == chLeft ? muteL : muteR)[band - 1];
  BandSettings.MuteClicked(channel, band, box->Checked());
}

void TForm1::eqOnChange(TObject* Sender) {
  TChannel channel = chLeft;
  const int band = FindBand(eqL, eqR, Sender, channel);
  if (band == 0)
    return;
  const TTrackBar* slider = (channel == chLeft ? eqL : eqR)[band - 1];
  BandSettings.SetPosition(channel, band, slider->Position());
}

void TForm1::Form1OnCreate(TObject* /*Sender*/) {
  // The equalizer file always uses ".", whatever the user's national settings say.
  SetDecimalSeparator('.');

  eqL = {eq_l_1,  eq_l_2,  eq_l_3,  eq_l_4,  eq_l_5,  eq_l_6,  eq_l_7,  eq_l_8,
         eq_l_9,  eq_l_10, eq_l_11, eq_l_12, eq_l_13, eq_l_14, eq_l_15, eq_l_16,
         eq_l_17, eq_l_18, eq_l_19, eq_l_20, eq_l_21, eq_l_22, eq_l_23, eq_l_24,
         eq_l_25, eq_l_26, eq_l_27, eq_l_28, eq_l_29, eq_l_30, eq_l_31, eq_l_32};
  eqR = {eq_r_1,  eq_r_2,  eq_r_3,  eq_r_4,  eq_r_5,  eq_r_6,  eq_r_7,  eq_r_8,
         eq_r_9,  eq_r_10, eq_r_11, eq_r_12, eq_r_13, eq_r_14, eq_r_15, eq_r_16,
         eq_r_17, eq_r_18, eq_r_19, eq_r_20, eq_r_21, eq_r_22, eq_r_23, eq_r_24,
         eq_r_25, eq_r_26, eq_r_27, eq_r_28, eq_r_29, eq_r_30, eq_r_31, eq_r_32};
  muteL = {mute_l_1,  mute_l_2,  mute_l_3,  mute_l_4,  mute_l_5,  mute_l_6,  mute_l_7,  mute_l_8,
           mute_l_9,  mute_l_10, mute_l_11, mute_l_12, mute_l_13, mute_l_14, mute_l_15, mute_l_16,
           mute_l_17, mute_l_18, mute_l_19, mute_l_20, mute_l_21, mute_l_22, mute_l_23, mute_l_24,
           mute_l_25, mute_l_26, mute_l_27, mute_l_28, mute_l_29, mute_l_30, mute_l_31, mute_l_32};
  muteR = {mute_r_1,  mute_r_2,  mute_r_3,  mute_r_4,  mute_r_5,  mute_r_6,  mute_r_7,  mute_r_8,
           mute_r_9,  mute_r_10, mute_r_11, mute_r_12, mute_r_13, mute_r_14, mute_r_15, mute_r_16,
           mute_r_17, mute_r_18, mute_r_19, mute_r_20, mute_r_21, mute_r_22, mute_r_23, mute_r_24,
           mute_r_25, mute_r_26, mute_r_27, mute_r_28, mute_r_29, mute_r_30, mute_r_31, mute_r_32};

  DescribeBandControls();

  // Replaces whatever the description bound to these events.
  const TNotifyEvent eqChanged = [this](TObject* Sender) { eqOnChange(Sender); };
  const TNotifyEvent muteClicked = [this](TObject* Sender) { muteOnClick(Sender); };
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    eqL[band - 1]->OnChange = eqChanged;
    eqR[band - 1]->OnChange = eqChanged;
    muteL[band - 1]->OnClick = muteClicked;
    muteR[band - 1]->OnClick = muteClicked;
  }

  BResetOnClick(nullptr);
}

void TForm1::DescribeBandControls() {
  for (const TChannel channel : {chLeft, chRight}) {
    const bool left = channel == chLeft;
    const QString channelName =
        left ? QStringLiteral("Left channel") : QStringLiteral("Right channel");
    const QString muteName =
        left ? QStringLiteral("Mute left channel") : QStringLiteral("Mute right channel");
    for (int band = 1; band <= TBandSettings::BandCount; ++band) {
      const QString bandName = QStringLiteral(", band ") + QString::number(band);
      const QString sliderName = channelName + bandName;
      TTrackBar* slider = (left ? eqL : eqR)[band - 1];
      slider->setAccessibleName(sliderName);
      slider->SetValueFormat(&DecibelText);
      // What a screen reader says of the slider beside its name and role, after every change:
      // its value with the unit, and whether the band is muted.
      const auto state = [this, channel, band](int position) {
        return DecibelText(position) +
               (BandSettings.GetMuted(channel, band) ? QStringLiteral(", muted") : QString());
      };
      slider->SetDescriptionFormat(state);
      slider->SetHintFormat([sliderName, state](int position) {
        return sliderName + QStringLiteral(": ") + state(position);
      });
      (left ? muteL : muteR)[band - 1]->setAccessibleName(muteName + bandName);
    }
  }
}

void TForm1::BResetOnClick(TObject* /*Sender*/) {
  BandSettings.Reset();
}

void TForm1::BSaveOnClick(TObject* /*Sender*/) {
  SystemOpenDialog1->SetTitle(QStringLiteral("Save file as..."));
  if (!SystemOpenDialog1->Execute())
    return;
  try {
    SaveEqualizerFile(BandSettings, LocalPath(SystemOpenDialog1->FileName()));
  } catch (const EInOutError& error) {
    ShowFileError(error);
  }
}

// A number that cannot be read is not caught: it ends the load with the earlier bands applied
// and goes on to the application's error display.
void TForm1::BLoadOnClick(TObject* /*Sender*/) {
  SystemOpenDialog1->SetTitle(QStringLiteral("Open file..."));
  if (!SystemOpenDialog1->Execute())
    return;
  try {
    LoadEqualizerFile(BandSettings, LocalPath(SystemOpenDialog1->FileName()));
  } catch (const EInOutError& error) {
    ShowFileError(error);
  }
}
