// module_test_support: the shared host for the module's tests.
//
//   Rows            a builder of the report's 33-column datasets, defaults for every column; set,
//                   remove or retype any column (rows.h)
//   RecordingHost   the report's printer and the runtime's call observer: every host call in order,
//                   the parameter values of each printed section, switches for False answers and a
//                   stop at a progress position (recording_host.h)
//   TestDatabase    a temporary SQLite default connection with Empresa, Funcionario and
//                   TransfFuncSaida (test_database.h)
//   ReportSession   all of the above around one TzrwReport; Run() runs TVelmaro, ErrorOf(session)
//                   gives the message of the error its run raised (report_session.h)
#pragma once

#include "tests/support/recording_host.h"
#include "tests/support/report_session.h"
#include "tests/support/rows.h"
#include "tests/support/test_database.h"
