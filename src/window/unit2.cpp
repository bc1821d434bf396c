#include "window/unit2.h"

#include "components/class_registry.h"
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

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {}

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

void TForm1::muteOnClick(TObject* /*Sender*/) {}

void TForm1::eqOnChange(TObject* /*Sender*/) {}

void TForm1::Form1OnCreate(TObject* /*Sender*/) {}

void TForm1::BResetOnClick(TObject* /*Sender*/) {}

void TForm1::BSaveOnClick(TObject* /*Sender*/) {}

void TForm1::BLoadOnClick(TObject* /*Sender*/) {}
