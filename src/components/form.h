#pragma once

#include <QWidget>
#include <span>
#include <string_view>

#include "components/control.h"
#include "components/published.h"

// Bordered windows: a sizeable border, or a dialog border whose size the user cannot change.
enum TFormBorderStyle { bsSizeable = 2, bsDialog = 3 };

// A top-level window built from its stored description.
//
// Left and Bottom place the window's frame on the screen, counted from the screen's
// lower-left corner; ClientWidth and ClientHeight are the size of the area inside the frame.
// The frame's own size is the window manager's.
class TForm : public QWidget, public TWinControl {
  Q_OBJECT

 public:
  static constexpr std::string_view ClassNameOf = "TForm";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Reads the stored description, then raises OnCreate. A failure in either leaves the
  // form half built; whoever called this destroys it.
  void InitForm();

  // Makes the form's system window if it has none yet; false when the system cannot make it.
  virtual bool HandleNeeded();

  TNotifyEvent OnCreate;

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString& value) { setWindowTitle(value); }
  int ClientWidth() const { return Width(); }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);

  // The handler of that name, bound to this form; throws Exception for an unknown name.
  TNotifyEvent MethodEvent(std::string_view name);
  // Stores a component read from the description in the published field of its name, if
  // there is one; throws Exception when the field is of another class.
  void BindField(std::string_view name, TComponent* component);

  void SetProperty(std::string_view name, const TPropertyValue& value) override;
  void Loaded() override;

 protected:
  // The stored window description of the class; empty for a form built in code.
  virtual std::string_view Description() const { return {}; }
  virtual std::span<const TPublishedField> PublishedFields() const { return {}; }
  virtual std::span<const TPublishedMethod> PublishedMethods() const { return {}; }

  void ApplyBounds() override;
  bool event(QEvent* event) override;
  // Closing the main form ends the program.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CheckFieldsBound() const;
  void ApplyTabOrder();
  void FitCaptionFonts();
  void PlaceFrame();

  TFormBorderStyle borderStyle_ = bsSizeable;
  // Until the window manager has framed the window, the frame's height is unknown and the
  // frame's lower edge cannot be placed exactly.
  bool framePlacementPending_ = false;
};
