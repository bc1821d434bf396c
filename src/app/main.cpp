#include "app/program.h"
#include "app/startup.h"
#include "window/unit2.h"

// The program takes nothing from its command line but its own name.
int main(int argc, char** argv) {
  const char* name = argc > 0 && argv[0] != nullptr ? argv[0] : "larkspur-eq";
  QuietToolkitMessages(name);
  return RunProgram(name, Form1);
}
