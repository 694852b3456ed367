// zrw, the host application, with the example reports' demo data.
#include "app/cli.h"
#include "examples/demo_data_sets.h"

int main(int argc, char** argv) { return zrw::app::RunCommandLine(argc, argv, zrw::examples::DemoDataSets()); }
