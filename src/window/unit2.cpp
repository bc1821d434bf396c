#include "window/unit2.h"

#include <string>

#include "components/dialogs/message_box.h"
#include "components/dialogs/wait_box.h"
#include "components/forms/class_registry.h"
#include "runtime/end_request.h"
#include "runtime/exceptions.h"
#include "runtime/number_text.h"
#include "runtime/safe_file.h"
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
  AddShortcut(skSave, [this](TObject*) { BSave->Click(); });
  AddShortcut(skOpen, [this](TObject*) { BLoad->Click(); });
  AddShortcut(skUndo, [this](TObject*) { Undo(); });
  AddShortcut(skRedo, [this](TObject*) { Redo(); });
  SetOnDropFile([this](TObject*, const QString& fileName) {
    SystemOpenDialog1->SetFileName(fileName);
    LoadFile();
  });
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
#define LARKSPUR_FORM1_COMPONENT(Class, Name) LARKSPUR_PUBLISHED_FIELD(TForm1, Name),
#include "window/unit2_components.h"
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

// A position as the labels beside the sliders write it: "+3 dB", "0 dB", "-12 dB".
QString DecibelText(int position) {
  return (position > 0 ? QStringLiteral("+") : QString()) + QString::number(position) +
         QStringLiteral(" dB");
}

}  // namespace

void TForm1::Loaded() {
  TForm::Loaded();
  if (CBLock == nullptr)
    return;  // InitForm reports the missing component
  // The lock box has no handler; its state is the lock flag and nothing else happens.
  BandSettings.SetLocked(CBLock->Checked());
  CBLock->OnStateChange = [this](TObject*) {
    BandSettings.SetLocked(CBLock->Checked());
    Editing.Commit();  // not part of the history, but it ends a run of key steps
  };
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
  slider->SetDimmed(BandSettings.GetMuted(channel, band));
  slider->UpdateTexts();  // they tell whether the band is muted
}

void TForm1::ShowFileError(const EInOutError& error) {
  MessageBox({.Text = error.Message(), .Caption = "Error", .Type = mtWarning, .Buttons = {mbOK}});
}

std::string TForm1::ShowInterruptedSave(const std::string& fileName,
                                        const std::string& shownBefore) {
  std::string notice;
  RunWithWaitBox({.Caption = "Please wait",
                  .Text = "Looking through the folder of '" + fileName +
                          "' for copies that interrupted saves left.\r\nCancel gives up; "
                          "nothing is changed."},
                 [&] { notice = InterruptedSaveNotice(fileName); });
  if (!notice.empty() && notice != shownBefore)
    MessageBox({.Text = notice, .Caption = "Warning", .Type = mtWarning, .Buttons = {mbOK}});
  return notice;
}

void TForm1::muteOnClick(TObject* Sender) {
  const TBandPlace* where = BandOf(Sender);
  if (where == nullptr || where->slider)
    return;
  const TChannel channel = where->channel;
  const int band = where->band;
  const TCheckBox* box = (channel == chLeft ? muteL : muteR)[band - 1];
  const TBandEditing::TAction action(Editing);
  BandSettings.MuteClicked(channel, band, box->Checked());
}

void TForm1::eqOnChange(TObject* Sender) {
  const TBandPlace* where = BandOf(Sender);
  if (where == nullptr || !where->slider)
    return;
  const TChannel channel = where->channel;
  const int band = where->band;
  const TTrackBar* slider = (channel == chLeft ? eqL : eqR)[band - 1];
  if (Editing.InAction()) {
    // Set by the program while following the settings, or part of an action under way.
    BandSettings.SetPosition(channel, band, slider->Position());
  } else if (slider->Pressed()) {
    // A drag or a hold is one step, made when the press ends (OnEndPress).
    const TBandEditing::THold hold(Editing);
    BandSettings.SetPosition(channel, band, slider->Position());
  } else {
    // A key, the wheel or assistive technology: steps of one slider in a row are one step.
    const TBandEditing::TAction action(Editing, slider);
    BandSettings.SetPosition(channel, band, slider->Position());
  }
}

void TForm1::Form1OnCreate(TObject* /*Sender*/) {
  // The equalizer file always uses ".", whatever the user's national settings say.
  SetDecimalSeparator('.');

  FindBandControls();
  DescribeBandControls();

  // Replaces whatever the description bound to these events.
  const TNotifyEvent eqChanged = [this](TObject* Sender) { eqOnChange(Sender); };
  const TNotifyEvent muteClicked = [this](TObject* Sender) { muteOnClick(Sender); };
  const TNotifyEvent pressEnded = [this](TObject*) { Editing.Commit(); };
  const TContextPopupEvent contextPopup = [this](TObject* Sender, const TContextPopupPlace& place) {
    BandContextPopup(Sender, place);
  };
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    for (TTrackBar* slider : {eqL[band - 1], eqR[band - 1]}) {
      slider->OnChange = eqChanged;
      slider->OnEndPress = pressEnded;
      slider->OnContextPopup = contextPopup;
    }
    for (TCheckBox* box : {muteL[band - 1], muteR[band - 1]}) {
      box->OnClick = muteClicked;
      box->OnContextPopup = contextPopup;
    }
  }

  BResetOnClick(nullptr);
}

void TForm1::FindBandControls() {
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    const std::string number = std::to_string(band);
    eqL[band - 1] = &ComponentOf<TTrackBar>("eq_l_" + number);
    eqR[band - 1] = &ComponentOf<TTrackBar>("eq_r_" + number);
    muteL[band - 1] = &ComponentOf<TCheckBox>("mute_l_" + number);
    muteR[band - 1] = &ComponentOf<TCheckBox>("mute_r_" + number);
    for (const TChannel channel : {chLeft, chRight}) {
      bandPlaces_[(channel == chLeft ? eqL : eqR)[band - 1]] = {channel, band, true};
      bandPlaces_[(channel == chLeft ? muteL : muteR)[band - 1]] = {channel, band, false};
    }
  }
}

const TForm1::TBandPlace* TForm1::BandOf(const TObject* Sender) const {
  const auto found = bandPlaces_.find(Sender);
  return found == bandPlaces_.end() ? nullptr : &found->second;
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
      slider->SetAccessibleName(sliderName);
      slider->SetValueFormat(&DecibelText);
      slider->SetShowValueWhileMoving(true);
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
      (left ? muteL : muteR)[band - 1]->SetAccessibleName(muteName + bandName);
    }
  }
}

void TForm1::BResetOnClick(TObject* /*Sender*/) {
  const TBandEditing::TAction action(Editing);
  BandSettings.Reset();
}

void TForm1::BSaveOnClick(TObject* /*Sender*/) {
  SystemOpenDialog1->SetTitle(QStringLiteral("Save file as..."));
  if (!SystemOpenDialog1->Execute())
    return;
  const std::string fileName = SystemOpenDialog1->LocalFileName();
  // What the window holds now is saved, whatever happens to it while the save waits.
  const std::string text = EqualizerFileText(BandSettings);
  try {
    const std::string notice = ShowInterruptedSave(fileName);
    try {
      RunWithWaitBox({.Caption = "Please wait",
                      .Text = "Saving '" + fileName +
                              "' waits for another program that holds the file, or for its "
                              "folder.\r\nCancel gives up the save before it changes the file."},
                     [&] { SaveFileSafely(fileName, text); });
    } catch (const EInOutError& error) {
      ShowFileError(error);
      // A save that could not even write the old content back keeps it in a copy, whose whole
      // name and folder the message has no room for.
      ShowInterruptedSave(fileName, notice);
    }
  } catch (const EGivenUp&) {
    // The user gave the save up while it waited, before it changed anything.
  } catch (const EEndRequested&) {
    // The program is ending: the message loop, back in charge, ends it.
  }
}

// A number that cannot be read is not caught: it ends the load with the earlier bands applied
// and goes on to the application's error display.
void TForm1::BLoadOnClick(TObject* /*Sender*/) {
  SystemOpenDialog1->SetTitle(QStringLiteral("Open file..."));
  if (!SystemOpenDialog1->Execute())
    return;
  LoadFile();
}

// The bands that a load applied before stopping at a bad number are one step too, which undo
// takes back.
void TForm1::LoadFile() {
  const std::string fileName = SystemOpenDialog1->LocalFileName();
  try {
    ShowInterruptedSave(fileName);
  } catch (const EGivenUp&) {
    return;  // the user gave the load up during the look for copies: nothing is loaded
  } catch (const EEndRequested&) {
    return;
  }
  const TBandEditing::TAction action(Editing);
  try {
    LoadEqualizerFile(BandSettings, fileName);
  } catch (const EInOutError& error) {
    ShowFileError(error);
  } catch (const EEndRequested&) {
    // The program is ending: the message loop, back in charge, ends it.
  }
}

namespace {

// Gives the other channel of a band the position and mute flag of this one.
void CopyBand(TBandSettings& settings, TChannel from, int band) {
  const TChannel to = OtherChannel(from);
  settings.SetMuted(to, band, settings.GetMuted(from, band));
  settings.SetPosition(to, band, settings.GetPosition(from, band));
}

}  // namespace

void TForm1::BandContextPopup(TObject* Sender, const TContextPopupPlace& place) {
  const TBandPlace* where = BandOf(Sender);
  if (where == nullptr)
    return;
  const TChannel channel = where->channel;
  const int band = where->band;
  // Every entry is one step of the history, and acts through the settings like the controls.
  const auto entry = [this](auto change) {
    return [this, change](TObject*) {
      const TBandEditing::TAction action(Editing);
      change(BandSettings);
    };
  };
  const QString bandNumber = QString::number(band);
  BandMenu.Clear();
  BandMenu.Add(QStringLiteral("Set to 0 dB"), entry([channel, band](TBandSettings& settings) {
                 settings.SetPosition(channel, band, 0);
               }));
  BandMenu.Add(QStringLiteral("Reset band ") + bandNumber, entry([band](TBandSettings& settings) {
                 settings.SetPosition(chLeft, band, 0);
                 settings.SetPosition(chRight, band, 0);
                 settings.SetMuted(chLeft, band, false);
                 settings.SetMuted(chRight, band, false);
               }));
  BandMenu.Add(
      channel == chLeft ? QStringLiteral("Copy to right channel")
                        : QStringLiteral("Copy to left channel"),
      entry([channel, band](TBandSettings& settings) { CopyBand(settings, channel, band); }));
  BandMenu.AddSeparator();
  for (const TChannel from : {chLeft, chRight}) {
    BandMenu.Add(from == chLeft ? QStringLiteral("Copy left channel to right")
                                : QStringLiteral("Copy right channel to left"),
                 entry([from](TBandSettings& settings) {
                   for (int b = 1; b <= TBandSettings::BandCount; ++b)
                     CopyBand(settings, from, b);
                 }));
  }
  BandMenu.Popup(place);
}
