#include "app/program.h"
#include "app/startup.h"
#include "window/unit2.h"

// The program takes nothing from its command line but its own name.
int main(int argc, char** argv) {
  QuietToolkitMessages();
  return RunProgram(argc > 0 && argv[0] != nullptr ? argv[0] : "larkspur-eq", Form1);
}
