// The error exit of table recognition and table-line editing. The exit is
// an exception carrying the code; only the arming entries (structure
// recognition and the two table-line edits) catch it, free what they built
// and return the code. A count of running table operations tells whether
// an exit is armed at all.
#pragma once

// Codes of the exit.
constexpr int kTableErrNoMemory = 1;   // out of memory, or the peak buffer already in use
constexpr int kTableErrTooLarge = 3;   // a table side of kTableSideMax dots or more
constexpr int kTableErrCapacity = 768; // line tables, segments, clusters, crossing matrix or joining passes

// The exception the exit throws.
struct TableErrorExit {
    int code;
};

// Leaves to the armed entry with the code; never returns.
[[noreturn]] void TBF_ErrorExit(int code);

// Number of table operations running under an armed exit.
extern int g_tableOperationDepth;

// Arms the exit for the time of an operation (RAII).
class TableOperationFrame {
public:
    TableOperationFrame() { ++g_tableOperationDepth; }
    ~TableOperationFrame() { --g_tableOperationDepth; }
    TableOperationFrame(const TableOperationFrame&) = delete;
    TableOperationFrame& operator=(const TableOperationFrame&) = delete;
};
