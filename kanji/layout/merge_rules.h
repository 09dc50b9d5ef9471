// Whether two neighbouring boxes become one, judged with the nearest boxes
// above and below them (left and right of them for the vertical judge): a
// few quick rules, then one of sixteen rules chosen by which of the four
// context boxes exist. The judges only decide.
#pragma once
#include "kanji/layout/layout_records.h"

using MergeRule = int (*)(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br,
                          short g);

// Entries 0..15: MergeRuleH0..15, 16..31: MergeRuleV0..15, by context key.
extern const MergeRule g_mergeRules[32];

// 1 = merge. Contexts: AL, BL, AR, BR (above/below left, above/below right).
int JudgeMergeH(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g);
// U over D; contexts LU, RU, LD, RD.
int JudgeMergeV(LayoutBox* u, LayoutBox* d, LayoutBox* lu, LayoutBox* ru, LayoutBox* ld, LayoutBox* rd, short g);

#define ZOK_DECLARE_MERGE_RULE(name) \
    int name(LayoutBox* l, LayoutBox* r, LayoutBox* al, LayoutBox* bl, LayoutBox* ar, LayoutBox* br, short g);
ZOK_DECLARE_MERGE_RULE(MergeRuleH0)
ZOK_DECLARE_MERGE_RULE(MergeRuleH1)
ZOK_DECLARE_MERGE_RULE(MergeRuleH2)
ZOK_DECLARE_MERGE_RULE(MergeRuleH3)
ZOK_DECLARE_MERGE_RULE(MergeRuleH4)
ZOK_DECLARE_MERGE_RULE(MergeRuleH5)
ZOK_DECLARE_MERGE_RULE(MergeRuleH6)
ZOK_DECLARE_MERGE_RULE(MergeRuleH7)
ZOK_DECLARE_MERGE_RULE(MergeRuleH8)
ZOK_DECLARE_MERGE_RULE(MergeRuleH9)
ZOK_DECLARE_MERGE_RULE(MergeRuleH10)
ZOK_DECLARE_MERGE_RULE(MergeRuleH11)
ZOK_DECLARE_MERGE_RULE(MergeRuleH12)
ZOK_DECLARE_MERGE_RULE(MergeRuleH13)
ZOK_DECLARE_MERGE_RULE(MergeRuleH14)
ZOK_DECLARE_MERGE_RULE(MergeRuleH15)
ZOK_DECLARE_MERGE_RULE(MergeRuleV0)
ZOK_DECLARE_MERGE_RULE(MergeRuleV1)
ZOK_DECLARE_MERGE_RULE(MergeRuleV2)
ZOK_DECLARE_MERGE_RULE(MergeRuleV3)
ZOK_DECLARE_MERGE_RULE(MergeRuleV4)
ZOK_DECLARE_MERGE_RULE(MergeRuleV5)
ZOK_DECLARE_MERGE_RULE(MergeRuleV6)
ZOK_DECLARE_MERGE_RULE(MergeRuleV7)
ZOK_DECLARE_MERGE_RULE(MergeRuleV8)
ZOK_DECLARE_MERGE_RULE(MergeRuleV9)
ZOK_DECLARE_MERGE_RULE(MergeRuleV10)
ZOK_DECLARE_MERGE_RULE(MergeRuleV11)
ZOK_DECLARE_MERGE_RULE(MergeRuleV12)
ZOK_DECLARE_MERGE_RULE(MergeRuleV13)
ZOK_DECLARE_MERGE_RULE(MergeRuleV14)
ZOK_DECLARE_MERGE_RULE(MergeRuleV15)
#undef ZOK_DECLARE_MERGE_RULE
