// SQL through the host's data utilities.
//
// Queries run on the host's default connection (opened by the host application for the report's
// database) unless a connection is given. Parameter values are always bound, never spliced into the
// text: a value holding SQL stays data.
#pragma once

#include <memory>
#include <string_view>

#include "client_dataset.h"
#include "dataset.h"
#include "params.h"
#include "zrw_api.h"

class TzSQLConnection;  // a database connection of the host; opaque to modules

// Runs `sql` with its `:name` placeholders bound from the entries of `params` of the same names and
// returns the open result standing on its first row. With `readOnly` a statement that would change the
// database raises instead of running. The other flags, `packetRecords` and `providerName` select host
// behaviours that this runtime does not vary on; `connection` null means the default connection. A failing statement, a placeholder without a parameter or no open connection raises an
// Exception with the database's message.
ZRW_API std::unique_ptr<TDataSet> ExecutarSQL(std::string_view sql, const TParams* params, bool readOnly,
                                              bool unidirectional, int packetRecords,
                                              std::string_view providerName, TzSQLConnection* connection,
                                              bool openResult);

// Runs the query behind `result` (a result of ExecutarSQL) again for the current values of `params`;
// the same object then holds the new rows, standing on the first. On error the old rows stay.
ZRW_API void RefreshSQL(TzClientDataSet& result, const TParams* params, bool openResult);

// Releases a result and empties the reference; an empty reference is accepted and does nothing else.
ZRW_API void DestruirSQL(std::unique_ptr<TzClientDataSet>& reference);
