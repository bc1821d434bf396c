#include "components/application.h"
#include "window/unit2.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  application.CreateForm(Form1);
  application.Run();
  return 0;
}
