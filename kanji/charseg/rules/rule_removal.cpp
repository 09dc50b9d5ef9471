// Rule-stroke removal of one line: the strokes are cleared and the line
// labelled again (rule_separate.cpp), then the line is prepared again from
// its new components through the same preparation as every other line.
#include "kanji/charseg/lines/line_cells.h"
#include "kanji/charseg/rules/rule_strokes.h"

void CsRemoveRulesH(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image) {
    if (CsSeparateRuleStrokesH(line, code, image) == 1) CsPrepareLine(line, size, origin, slope, code, image);
}

void CsRemoveRulesV(csLine* line, int size, int origin, int slope, int code, ZOK_IMAGE* image) {
    if (CsSeparateRuleStrokesV(line, code, image) == 1) CsPrepareLine(line, size, origin, slope, code, image);
}
