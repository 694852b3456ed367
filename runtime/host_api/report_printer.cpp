// The printer's interface, its destructor emitted once in the runtime.
#include "host/report_printer.h"

ReportPrinter::~ReportPrinter() = default;
