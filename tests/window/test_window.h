#pragma once

// The main window made for one test, with its band controls at hand and every message box it
// asks for recorded (and answered OK) instead of shown.

#include <QString>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "components/dialogs/message_box.h"
#include "window/unit2.h"

struct TTestWindow {
  TTestWindow() {
    form.InitForm();
    SetMessageBoxHook([this](const TMessageBoxRequest& request) {
      boxes.push_back(request);
      return mrOK;
    });
  }
  ~TTestWindow() { SetMessageBoxHook({}); }
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;

  TTrackBar& Slider(TChannel channel, int band) {
    return *(channel == chLeft ? form.eqL : form.eqR)[band - 1];
  }
  TCheckBox& Box(TChannel channel, int band) {
    return *(channel == chLeft ? form.muteL : form.muteR)[band - 1];
  }

  // Sets the lock as the user does, by clicking the lock box.
  void SetLock(bool locked) {
    if (form.CBLock->Checked() != locked)
      QTest::mouseClick(form.CBLock, Qt::LeftButton);
  }

  // Moves a slider with the arrow keys.
  void KeyTo(TChannel channel, int band, int position) {
    TTrackBar& slider = Slider(channel, band);
    while (slider.Position() != position)
      QTest::keyClick(&slider, slider.Position() < position ? Qt::Key_Up : Qt::Key_Down);
  }

  // The first control that differs from the band settings, or an empty text.
  QString Mismatch() {
    for (TChannel channel : {chLeft, chRight}) {
      for (int band = 1; band <= TBandSettings::BandCount; ++band) {
        if (!ShowsTheSettings(channel, band))
          return QString::fromStdString(Slider(channel, band).Name());
      }
    }
    return form.CBLock->Checked() == form.BandSettings.GetLocked() ? QString() : "CBLock";
  }

  // Every position and mute flag as the controls show them, left channel first. A band whose
  // controls do not show the band settings adds 1000 after its pair, so that a comparison also
  // sees a change that reached only the controls or only the settings.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (TChannel channel : {chLeft, chRight}) {
      for (int band = 1; band <= TBandSettings::BandCount; ++band) {
        shown.push_back(Slider(channel, band).Position());
        shown.push_back(Box(channel, band).Checked());
        if (!ShowsTheSettings(channel, band))
          shown.push_back(1000);
      }
    }
    return shown;
  }

  TForm1 form{nullptr};
  std::vector<TMessageBoxRequest> boxes;

 private:
  bool ShowsTheSettings(TChannel channel, int band) {
    return Slider(channel, band).Position() == form.BandSettings.GetPosition(channel, band) &&
           Box(channel, band).Checked() == form.BandSettings.GetMuted(channel, band);
  }
};

// The 32 band lines of an equalizer file, each ended by CR LF: all `line` except those given
// (band number, line).
inline std::string BandLines(const std::string& line,
                             const std::vector<std::pair<int, std::string>>& at) {
  std::string text;
  for (int band = 1; band <= TBandSettings::BandCount; ++band) {
    std::string thisLine = line;
    for (const auto& [where, other] : at) {
      if (where == band)
        thisLine = other;
    }
    text += thisLine + "\r\n";
  }
  return text;
}
