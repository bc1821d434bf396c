#include "components/forms/class_registry.h"

#include <algorithm>
#include <vector>

namespace {

// Built on first use, so that registering from another file's static initialisation works
// whatever the order in which the files are initialised.
std::vector<TComponentClass>& Registry() {
  static std::vector<TComponentClass> classes;
  return classes;
}

}  // namespace

void RegisterClasses(std::initializer_list<TComponentClass> classes) {
  for (const TComponentClass& entry : classes) {
    if (FindClass(entry.ClassName) == nullptr)
      Registry().push_back(entry);
  }
}

const TComponentClass* FindClass(std::string_view className) {
  const auto& classes = Registry();
  const auto found = std::find_if(classes.begin(), classes.end(),
                                  [className](const auto& c) { return c.ClassName == className; });
  return found == classes.end() ? nullptr : &*found;
}
