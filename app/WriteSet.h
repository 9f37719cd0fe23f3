#pragma once
// A Galera cluster replicates a transaction as one write set and refuses one
// beyond its limits (wsrep_max_ws_rows rows, wsrep_max_ws_size bytes) part way
// through. Imports and restores store everything in one transaction, so they
// compare what they will write with the limits before storing anything.

#include <QString>

struct TWriteSetLimits {
    bool cluster = false;  // wsrep_on: off a cluster there are no limits
    qint64 maxRows = 0;    // wsrep_max_ws_rows; 0: no limit
    qint64 maxBytes = 0;   // wsrep_max_ws_size; 0: no limit
};

// What one transaction is to write: rows inserted and deleted, and their bytes.
struct TWriteSet {
    qint64 rows = 0;
    qint64 bytes = 0;
};

// The limits of the server of the program's connection. A server that does not
// say (no Galera support, no answer) is not a cluster.
TWriteSetLimits ServerWriteSetLimits();
// Tests stand in for a cluster: while set, ServerWriteSetLimits answers these.
void SetWriteSetLimitsForTests(const TWriteSetLimits *limits);

// Empty when `planned` fits the limits; otherwise the refusal naming the limit
// and the server setting to raise.
QString WriteSetRefusal(const TWriteSetLimits &limits, const TWriteSet &planned);
