#pragma once

#include <functional>
#include <string_view>

// The root of every object that can raise an event. Handlers receive the object that raised
// the event as a TObject* and find out which control it was by comparing pointers.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // The class name under which the class is registered and written in window descriptions.
  virtual std::string_view ClassName() const = 0;
};

// An event without arguments besides its sender: OnClick, OnChange, OnCreate.
using TNotifyEvent = std::function<void(TObject* Sender)>;
