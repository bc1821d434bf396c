#include "components/toolkit.h"

#include <QApplication>
#include <QGuiApplication>

#include "components/check_box_accessible.h"
#include "components/event_dispatch.h"
#include "components/form_accessible.h"
#include "components/track_bar_accessible.h"

namespace {

// The toolkit's application object, with a last net for failures: the layer calls handlers
// inside toolkit callbacks and catches their failures itself (DispatchEvent), but a failure
// raised anywhere else in the layer's own event handling stops here, at the outermost toolkit
// frame of the event, and goes to the application's error handling like the others.
class TToolkitApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      HandleEventFailure(std::current_exception());
      return false;
    }
  }
};

}  // namespace

TToolkitConnection::TToolkitConnection(std::string_view programName)
    : programName_(programName.empty() ? std::string_view("larkspur-eq") : programName) {
  // What assistive technology sees of the layer's own controls, whoever made the toolkit's
  // application object.
  InstallFormAccessibility();
  InstallCheckBoxAccessibility();
  InstallTrackBarAccessibility();
  if (QCoreApplication::instance() != nullptr)
    return;
  argv_[0] = programName_.data();
  toolkit_ = std::make_unique<TToolkitApplication>(argc_, argv_);
}

TToolkitConnection::~TToolkitConnection() = default;

void SetDesktopEntry(std::string_view name) {
  QGuiApplication::setDesktopFileName(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}
