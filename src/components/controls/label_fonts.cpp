/*
 * Groups an owner's captioned labels by equal font, then chooses one font for each group and sets
 * it on all its labels. Grouping ends before any font is chosen, because the choice needs every
 * caption of the group.
 */
#include "components/controls/label_fonts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "components/controls/label.h"
#include "components/foundation/system_fonts.h"

void FitLabelFonts(TComponent& owner) {
  std::vector<std::pair<QFont, std::vector<TLabel*>>> groups;
  for (int i = 0; i < owner.ComponentCount(); ++i) {
    auto* label = dynamic_cast<TLabel*>(owner.Components(i));
    // Qt sets WA_SetFont on a widget given its own font, so labels that merely inherit one are
    // skipped.
    if (label == nullptr || label->Caption().isEmpty() || !label->testAttribute(Qt::WA_SetFont))
      continue;
    const auto same = [&](const auto& group) { return group.first == label->font(); };
    auto group = std::find_if(groups.begin(), groups.end(), same);
    if (group == groups.end())
      group = groups.insert(groups.end(), {label->font(), {}});
    group->second.push_back(label);
  }
  for (const auto& [requested, labels] : groups) {
    std::vector<TCaptionBox> captions;
    for (const TLabel* label : labels)
      captions.push_back({label->Caption(), QSize(label->Width(), label->Height())});
    const QFont chosen = FittingCaptionFont(requested, captions);
    for (TLabel* label : labels)
      label->setFont(chosen);
  }
}
