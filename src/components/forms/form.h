#pragma once

#include <QWidget>
#include <functional>
#include <span>
#include <string_view>

#include "components/forms/file_drop.h"
#include "components/forms/one_size.h"
#include "components/forms/standard_shortcuts.h"
#include "components/foundation/control.h"
#include "components/foundation/published.h"
#include "components/foundation/published_members.h"
#include "components/foundation/settling_placement.h"

// Bordered windows: a sizeable border, or a dialog border whose size the user cannot change.
enum TFormBorderStyle { bsSizeable = 2, bsDialog = 3 };

// A top-level window built from its stored description.
//
// Left and Bottom place the window's frame on the screen, counted from the screen's
// lower-left corner; ClientWidth and ClientHeight are the size of the area inside the frame.
// The frame's own size is the window manager's.
class TForm : public TWidgetControl<QWidget, TWinControl>, public TPublishedMembers {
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

  // Keys that act the same in every desktop program, by their meaning (standard_shortcuts.h).
  using TStandardKey = ::TStandardKey;
  using enum ::TStandardKey;
  // Raises the event, through the event dispatch, when the user presses the key while the
  // form is the active window.
  void AddShortcut(TStandardKey key, TNotifyEvent event);

  // A file dropped onto the form from a file manager, by its full path (file_drop.h: exactly one
  // existing file that is not a folder, taken as a copy). The handler runs through the event
  // dispatch after the drop has ended.
  using TDropFileEvent = std::function<void(TObject* Sender, const QString& FileName)>;
  void SetOnDropFile(TDropFileEvent event);

  // The published methods and fields of the class (PublishedMethods, PublishedFields).
  TNotifyEvent MethodEvent(std::string_view name) override;
  void BindField(std::string_view name, TComponent* component) override;

  void SetProperty(std::string_view name, const TPropertyValue& value) override;
  void Loaded() override;

  // Shows the window; the first time, the labels' fonts are then fitted to their captions. That
  // needs every face the labels ask for loaded, which can take longer than building the whole
  // window, so it waits until the window is on its way to the screen and is done before its
  // first frame is drawn.
  void setVisible(bool visible) override;

 protected:
  // The stored window description of the class; empty for a form built in code.
  virtual std::string_view Description() const { return {}; }
  virtual std::span<const TPublishedField> PublishedFields() const { return {}; }
  virtual std::span<const TPublishedMethod> PublishedMethods() const { return {}; }

  void ApplyBounds() override;
  bool event(QEvent* event) override;
  // Nothing can refuse the close; closing the main form ends the program (TApplication).
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CheckFieldsBound() const;
  void ApplyTabOrder();

  TFileDropTarget fileDrop_;
  // Left and Bottom, by the frame's lower-left corner.
  TSettlingPlacement placement_;
  // A dialog border keeps the window at its size (one_size.h).
  TOneSize oneSize_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  bool captionFontsPending_ = false;
};
