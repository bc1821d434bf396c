#pragma once

#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "components/foundation/component.h"
#include "components/foundation/control.h"

class QMenu;

// A context menu whose entries the program fills before showing it. Choosing an entry raises its
// event through the event dispatch, after the menu has closed.
class TPopupMenu : public TComponent {
 public:
  static constexpr std::string_view ClassNameOf = "TPopupMenu";
  std::string_view ClassName() const override { return ClassNameOf; }

  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;

  void Clear();
  void Add(const QString& caption, TNotifyEvent onClick);
  void AddSeparator();

  // Shows the menu at the place without waiting for the choice. Asked for from the keyboard, the
  // first entry is highlighted, so that Enter runs it.
  void Popup(const TContextPopupPlace& place);
  bool Visible() const;
  QMenu& Menu() const { return *menu_; }

 private:
  std::unique_ptr<QMenu> menu_;
};
