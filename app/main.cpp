// zrw, the host application.
#include "app/cli.h"

int main(int argc, char** argv) { return zrw::app::RunCommandLine(argc, argv); }
