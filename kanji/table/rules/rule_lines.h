// Rule-line extraction and line connection: the two halves of the table
// pipeline after the border skew. Extraction cuts the table into strips,
// projects them, removes text ink, finds line candidates, re-estimates the
// skew, builds the line tables and verifies every candidate against the
// page. Connection ties loose segment ends, repairs gaps and builds the
// cells. The skew is a small-angle slope in radians.
#pragma once

#include "kanji/common/records/outbox.h"
#include "kanji/table/structure/table_records.h"
#include "kanji/table/structure/table_work.h"
#include "platform/basis/records/zok_records.h"

void TBF_ExtractRuleLines(ZOK_TABLECTL* table, TableStripRect* strips, const ZOK_IMAGE* page,
                          const ZOK_RECT* rect, float* skew, TableWork* work, _OUTBOX* list);
void TBF_ConnectLines(ZOK_TABLECTL* table, const ZOK_IMAGE* page, const ZOK_RECT* rect, float* skew);
