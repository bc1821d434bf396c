#include "app/startup.h"

#include <QString>
#include <QtGlobal>
#include <cfenv>
#include <cstdio>

void SetUpFloatingPoint() {
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
  // Masked is the C library's default; the program must not depend on whoever ran before main.
  fedisableexcept(FE_ALL_EXCEPT);
}

namespace {

void DropToolkitMessage(QtMsgType type, const QMessageLogContext& /*context*/,
                        const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

}  // namespace

void QuietToolkitMessages() {
  qInstallMessageHandler(DropToolkitMessage);
}
