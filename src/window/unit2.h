#pragma once

#include <array>
#include <span>
#include <string_view>
#include <unordered_map>

#include "components/controls/button.h"
#include "components/controls/check_box.h"
#include "components/controls/group_box.h"
#include "components/controls/label.h"
#include "components/controls/popup_menu.h"
#include "components/controls/track_bar.h"
#include "components/dialogs/system_open_dialog.h"
#include "components/forms/form.h"
#include "settings/band_settings.h"
#include "window/band_editing.h"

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
  // them (unit2_components.h).
#define LARKSPUR_FORM1_COMPONENT(Class, Name) Class* Name = nullptr;
#include "window/unit2_components.h"

  // The controls of each band, entry n-1 for band n. Filled by Form1OnCreate.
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
  // The history of the user's changes to BandSettings, for undo and redo.
  TBandEditing Editing{BandSettings};
  // The context menu of the sliders and mute boxes, filled for the control it is asked for.
  TPopupMenu BandMenu{nullptr};

  void Undo() {
    Editing.Undo();
  }
  void Redo() {
    Editing.Redo();
  }
  // Loads a file into the settings, as one step of the history; the dialog or the drop that
  // named it has already set the dialog's FileName.
  void LoadFile();

  void Loaded() override;

 protected:
  std::string_view Description() const override;
  std::span<const TPublishedField> PublishedFields() const override;
  std::span<const TPublishedMethod> PublishedMethods() const override;

 private:
  // Where a control of the band arrays sits: its channel, its band (1 to 32), and whether it is
  // the slider or the mute box.
  struct TBandPlace {
    TChannel channel = chLeft;
    int band = 0;
    bool slider = false;
  };
  // Fills the band arrays with the controls named eq_l_<band>, eq_r_<band>, mute_l_<band> and
  // mute_r_<band>, and bandPlaces_ with their places.
  void FindBandControls();
  // The place of a handler's Sender; nullptr for an object that is no control of the arrays.
  const TBandPlace* BandOf(const TObject* Sender) const;
  // Names every slider and mute box by channel and band for assistive technology, and gives the
  // sliders their value text in decibels, a description with the value and the mute state, and a
  // hint with band, value and mute state.
  void DescribeBandControls();
  // Fills the context menu for a slider or a mute box and shows it.
  void BandContextPopup(TObject* Sender, const TContextPopupPlace& place);
  // Sets the slider and the mute box of a channel and band to what the settings hold.
  void ShowBand(TChannel channel, int band);
  // A file that cannot be written or read is reported, and the window goes on as it was.
  static void ShowFileError(const EInOutError& error);
  // Before a load or a save: says where an interrupted earlier save of the file left its old
  // content, so that the user learns of it while the copy can still be of use. Returns the
  // notice; one equal to `shownBefore` is not shown again. The look through the folder runs while
  // the window goes on answering (RunWithWaitBox); one that the user gives up throws EGivenUp.
  static std::string ShowInterruptedSave(const std::string& fileName,
                                         const std::string& shownBefore = {});

  // Every slider and mute box of the band arrays to its place, for the handlers, which all of
  // them share.
  std::unordered_map<const TObject*, TBandPlace> bandPlaces_;
};

// The main window, from the moment its object exists until it is destroyed.
extern TForm1* Form1;
