#pragma once

#include <array>
#include <span>
#include <string_view>

#include "components/button.h"
#include "components/check_box.h"
#include "components/form.h"
#include "components/group_box.h"
#include "components/label.h"
#include "components/system_open_dialog.h"
#include "components/track_bar.h"
#include "settings/band_settings.h"

class EInOutError;

// The equalizer window: two channel groups of 32 sliders and 32 mute boxes each, the lock box,
// Save, Load and Reset, and the file dialog. Its components come from its stored description
// (unit2.dfm); the fields below are bound to them by name while it is read.
class TForm1 : public TForm {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TForm1";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TForm1(TComponent* AOwner);
  ~TForm1() override;

  // Published fields, one per component, in the order in which the class has always declared
  // them.
  TGroupBox* GroupBox1 = nullptr;
  TTrackBar* eq_l_1 = nullptr;
  TTrackBar* eq_l_2 = nullptr;
  TTrackBar* eq_l_3 = nullptr;
  TTrackBar* eq_l_4 = nullptr;
  TTrackBar* eq_l_5 = nullptr;
  TTrackBar* eq_l_6 = nullptr;
  TTrackBar* eq_l_7 = nullptr;
  TTrackBar* eq_l_8 = nullptr;
  TTrackBar* eq_l_9 = nullptr;
  TTrackBar* eq_l_10 = nullptr;
  TTrackBar* eq_l_11 = nullptr;
  TTrackBar* eq_l_12 = nullptr;
  TTrackBar* eq_l_13 = nullptr;
  TTrackBar* eq_l_14 = nullptr;
  TTrackBar* eq_l_15 = nullptr;
  TTrackBar* eq_l_16 = nullptr;
  TTrackBar* eq_l_17 = nullptr;
  TTrackBar* eq_l_18 = nullptr;
  TTrackBar* eq_l_19 = nullptr;
  TTrackBar* eq_l_20 = nullptr;
  TTrackBar* eq_l_21 = nullptr;
  TTrackBar* eq_l_22 = nullptr;
  TTrackBar* eq_l_23 = nullptr;
  TTrackBar* eq_l_24 = nullptr;
  TTrackBar* eq_l_25 = nullptr;
  TTrackBar* eq_l_26 = nullptr;
  TTrackBar* eq_l_27 = nullptr;
  TTrackBar* eq_l_28 = nullptr;
  TTrackBar* eq_l_29 = nullptr;
  TTrackBar* eq_l_30 = nullptr;
  TTrackBar* eq_l_31 = nullptr;
  TTrackBar* eq_l_32 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TCheckBox* mute_l_1 = nullptr;
  TCheckBox* mute_l_2 = nullptr;
  TCheckBox* mute_l_3 = nullptr;
  TCheckBox* mute_l_4 = nullptr;
  TCheckBox* mute_l_5 = nullptr;
  TCheckBox* mute_l_6 = nullptr;
  TCheckBox* mute_l_7 = nullptr;
  TCheckBox* mute_l_8 = nullptr;
  TCheckBox* mute_l_9 = nullptr;
  TCheckBox* mute_l_10 = nullptr;
  TCheckBox* mute_l_11 = nullptr;
  TCheckBox* mute_l_12 = nullptr;
  TCheckBox* mute_l_13 = nullptr;
  TCheckBox* mute_l_14 = nullptr;
  TCheckBox* mute_l_15 = nullptr;
  TCheckBox* mute_l_16 = nullptr;
  TCheckBox* mute_l_17 = nullptr;
  TCheckBox* mute_l_18 = nullptr;
  TCheckBox* mute_l_19 = nullptr;
  TCheckBox* mute_l_20 = nullptr;
  TCheckBox* mute_l_21 = nullptr;
  TCheckBox* mute_l_22 = nullptr;
  TCheckBox* mute_l_23 = nullptr;
  TCheckBox* mute_l_24 = nullptr;
  TCheckBox* mute_l_25 = nullptr;
  TCheckBox* mute_l_26 = nullptr;
  TCheckBox* mute_l_27 = nullptr;
  TCheckBox* mute_l_28 = nullptr;
  TCheckBox* mute_l_29 = nullptr;
  TCheckBox* mute_l_30 = nullptr;
  TCheckBox* mute_l_31 = nullptr;
  TCheckBox* mute_l_32 = nullptr;
  TLabel* Label4 = nullptr;
  TLabel* Label8 = nullptr;
  TCheckBox* mute_r_2 = nullptr;
  TTrackBar* eq_r_2 = nullptr;
  TTrackBar* eq_r_3 = nullptr;
  TCheckBox* mute_r_3 = nullptr;
  TCheckBox* mute_r_4 = nullptr;
  TCheckBox* mute_r_5 = nullptr;
  TCheckBox* mute_r_6 = nullptr;
  TCheckBox* mute_r_7 = nullptr;
  TCheckBox* mute_r_8 = nullptr;
  TCheckBox* mute_r_9 = nullptr;
  TCheckBox* mute_r_10 = nullptr;
  TCheckBox* mute_r_11 = nullptr;
  TCheckBox* mute_r_12 = nullptr;
  TCheckBox* mute_r_13 = nullptr;
  TCheckBox* mute_r_14 = nullptr;
  TCheckBox* mute_r_15 = nullptr;
  TCheckBox* mute_r_16 = nullptr;
  TCheckBox* mute_r_17 = nullptr;
  TCheckBox* mute_r_18 = nullptr;
  TCheckBox* mute_r_19 = nullptr;
  TCheckBox* mute_r_20 = nullptr;
  TCheckBox* mute_r_21 = nullptr;
  TCheckBox* mute_r_22 = nullptr;
  TCheckBox* mute_r_23 = nullptr;
  TCheckBox* mute_r_24 = nullptr;
  TCheckBox* mute_r_25 = nullptr;
  TCheckBox* mute_r_26 = nullptr;
  TCheckBox* mute_r_27 = nullptr;
  TCheckBox* mute_r_28 = nullptr;
  TCheckBox* mute_r_29 = nullptr;
  TCheckBox* mute_r_30 = nullptr;
  TCheckBox* mute_r_31 = nullptr;
  TCheckBox* mute_r_32 = nullptr;
  TTrackBar* eq_r_4 = nullptr;
  TTrackBar* eq_r_5 = nullptr;
  TTrackBar* eq_r_6 = nullptr;
  TTrackBar* eq_r_7 = nullptr;
  TTrackBar* eq_r_8 = nullptr;
  TTrackBar* eq_r_9 = nullptr;
  TTrackBar* eq_r_10 = nullptr;
  TTrackBar* eq_r_11 = nullptr;
  TTrackBar* eq_r_12 = nullptr;
  TTrackBar* eq_r_13 = nullptr;
  TTrackBar* eq_r_14 = nullptr;
  TTrackBar* eq_r_15 = nullptr;
  TTrackBar* eq_r_16 = nullptr;
  TTrackBar* eq_r_17 = nullptr;
  TTrackBar* eq_r_18 = nullptr;
  TTrackBar* eq_r_19 = nullptr;
  TTrackBar* eq_r_20 = nullptr;
  TTrackBar* eq_r_21 = nullptr;
  TTrackBar* eq_r_22 = nullptr;
  TTrackBar* eq_r_23 = nullptr;
  TTrackBar* eq_r_24 = nullptr;
  TTrackBar* eq_r_25 = nullptr;
  TTrackBar* eq_r_26 = nullptr;
  TTrackBar* eq_r_27 = nullptr;
  TTrackBar* eq_r_28 = nullptr;
  TTrackBar* eq_r_29 = nullptr;
  TTrackBar* eq_r_30 = nullptr;
  TTrackBar* eq_r_31 = nullptr;
  TTrackBar* eq_r_32 = nullptr;
  TSystemOpenDialog* SystemOpenDialog1 = nullptr;
  TCheckBox* mute_r_1 = nullptr;
  TLabel* Label7 = nullptr;
  TLabel* Label6 = nullptr;
  TLabel* Label5 = nullptr;
  TTrackBar* eq_r_1 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TCheckBox* CBLock = nullptr;
  TButton* BSave = nullptr;
  TButton* BLoad = nullptr;
  TButton* BReset = nullptr;

  // The controls of each band, entry n-1 for band n: the only link from a control to its
  // channel and band.
  std::array<TTrackBar*, TBandSettings::BandCount> eqL{};
  std::array<TTrackBar*, TBandSettings::BandCount> eqR{};
  std::array<TCheckBox*, TBandSettings::BandCount> muteL{};
  std::array<TCheckBox*, TBandSettings::BandCount> muteR{};

  // Published methods: the handlers that the description and Form1OnCreate bind.
  void muteOnClick(TObject* Sender);
  void eqOnChange(TObject* Sender);
  void Form1OnCreate(TObject* Sender);
  void BResetOnClick(TObject* Sender);
  void BSaveOnClick(TObject* Sender);
  void BLoadOnClick(TObject* Sender);

  // The band settings that the controls show; every change goes through here.
  TBandSettings BandSettings;

  void Loaded() override;

 protected:
  std::string_view Description() const override;
  std::span<const TPublishedField> PublishedFields() const override;
  std::span<const TPublishedMethod> PublishedMethods() const override;

 private:
  // Names every slider and mute box by channel and band for assistive technology, and gives the
  // sliders their value text in decibels, a description with the value and the mute state, and a
  // hint with band, value and mute state.
  void DescribeBandControls();
  // Sets the slider and the mute box of a channel and band to what the settings hold.
  void ShowBand(TChannel channel, int band);
  // The lock box has no handler; its new state becomes the lock flag and nothing else happens.
  void CBLockClicked(bool checked);
  // A file that cannot be written or read is reported, and the window goes on as it was.
  static void ShowFileError(const EInOutError& error);
};

// The main window, from the moment its object exists until it is destroyed.
extern TForm1* Form1;
