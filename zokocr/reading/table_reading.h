// Reads a table region cell by cell: the table's structure in the region's
// bounding rectangle, then every cell in row order, each cell's place,
// spans and page rectangle taken from the grid's line positions.
#pragma once
#include "zokocr/reading/chain_chars.h"
#include "zokocr/reading/page_result.h"

// Reads the table in `rect` into *out: the status of structure recognition
// (0 when the table was read; the cells' own statuses are in the cells).
// The table is freed before the return, its cells' chains with it.
int ReadTable(const ZOK_RECT& rect, bool fullWidth, CodeText& codes, TableResult* out);
