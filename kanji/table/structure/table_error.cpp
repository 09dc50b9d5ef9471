// The error exit of the table code: an exception carrying the code, caught
// by the arming entries only.
#include "kanji/table/structure/table_error.h"

int g_tableOperationDepth = 0;

void TBF_ErrorExit(int code) { throw TableErrorExit{code}; }
