// The cells mode of table_bench: how well cells read against the same texts
// read as lines on a page without rules.
#pragma once
#include <string>

// Runs `perFamily` tables of each family; prints one row per family. 0 on
// success, 2 when the engine, a tool or a file fails.
int RunCellsMode(int perFamily, const std::string& dir);
