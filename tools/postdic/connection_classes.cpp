// Folding of ipadic's context ids into matrix rows and columns: exact
// allow-patterns are merged first, then the two groups whose patterns differ
// in the fewest places are joined (their patterns OR-ed, so a merge only
// allows more) until the count fits. Ties go to the lowest group numbers, so
// the result is deterministic.
#include "tools/postdic/connection_classes.h"

#include <algorithm>
#include <bit>

namespace postdic {
namespace {

using Bits = std::vector<uint64_t>;

struct Group {
    Bits pattern;
    std::vector<int> members;
};

int Distance(const Bits& a, const Bits& b) {
    int d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::popcount(a[i] ^ b[i]);
    return d;
}

std::vector<Group> Fold(const std::vector<int>& ids, const std::vector<Bits>& patterns, size_t limit) {
    std::vector<Group> groups;
    std::map<Bits, size_t> exact;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto it = exact.find(patterns[i]);
        if (it != exact.end()) {
            groups[it->second].members.push_back(ids[i]);
            continue;
        }
        exact[patterns[i]] = groups.size();
        groups.push_back(Group{patterns[i], {ids[i]}});
    }
    while (groups.size() > limit) {
        size_t bestA = 0, bestB = 1;
        int best = Distance(groups[0].pattern, groups[1].pattern);
        for (size_t a = 0; a < groups.size(); ++a)
            for (size_t b = a + 1; b < groups.size(); ++b) {
                int d = Distance(groups[a].pattern, groups[b].pattern);
                if (d < best) best = d, bestA = a, bestB = b;
            }
        for (size_t i = 0; i < groups[bestA].pattern.size(); ++i) groups[bestA].pattern[i] |= groups[bestB].pattern[i];
        groups[bestA].members.insert(groups[bestA].members.end(), groups[bestB].members.begin(),
                                     groups[bestB].members.end());
        groups.erase(groups.begin() + static_cast<long>(bestB));
    }
    return groups;
}

bool Allowed(const std::vector<int16_t>& costs, int size, int right, int left, int below) {
    return costs[static_cast<size_t>(right) * size + left] < below;
}

}  // namespace

ConnectionClasses BuildConnectionClasses(const std::vector<int>& joinLeftIds, const std::vector<int>& rightIds,
                                         int nounRightId, int size, const std::vector<int16_t>& costs,
                                         int allowBelowCost) {
    ConnectionClasses out;
    // Columns: join words' left ids, by whom they may follow.
    const size_t rightWords = (rightIds.size() + 63) / 64;
    std::vector<Bits> columnPatterns;
    for (int left : joinLeftIds) {
        Bits bits(rightWords, 0);
        for (size_t r = 0; r < rightIds.size(); ++r)
            if (Allowed(costs, size, rightIds[r], left, allowBelowCost)) bits[r / 64] |= 1ull << (r % 64);
        columnPatterns.push_back(bits);
    }
    std::vector<Group> columns = Fold(joinLeftIds, columnPatterns, kMatrixColumns);
    for (size_t c = 0; c < columns.size(); ++c)
        for (int id : columns[c].members) out.columnOfLeftId[id] = static_cast<int>(c);

    // Rows: every right id, by which columns may follow it (a column allows
    // when any of its left ids does).
    const size_t columnWords = (columns.size() + 63) / 64;
    std::vector<Bits> rowPatterns;
    for (int right : rightIds) {
        Bits bits(columnWords, 0);
        for (size_t c = 0; c < columns.size(); ++c)
            for (int left : columns[c].members)
                if (Allowed(costs, size, right, left, allowBelowCost)) {
                    bits[c / 64] |= 1ull << (c % 64);
                    break;
                }
        rowPatterns.push_back(bits);
    }
    // One row less than the matrix has, so that the noun row can always be
    // moved to its fixed place.
    std::vector<Group> rows = Fold(rightIds, rowPatterns, kMatrixRows - 1);
    std::vector<int> rowIndex(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) rowIndex[i] = static_cast<int>(i < kNounRow ? i : i + 1);
    // Row 203 is left free above; the noun's group moves there (its old row stays empty).
    for (size_t i = 0; i < rows.size(); ++i)
        if (std::find(rows[i].members.begin(), rows[i].members.end(), nounRightId) != rows[i].members.end())
            rowIndex[i] = kNounRow;
    out.matrix.assign(static_cast<size_t>(kMatrixRows) * kMatrixColumns, '0');
    for (size_t g = 0; g < rows.size(); ++g) {
        for (int id : rows[g].members) out.rowOfRightId[id] = rowIndex[g];
        for (size_t c = 0; c < columns.size(); ++c)
            if (rows[g].pattern[c / 64] >> (c % 64) & 1)
                out.matrix[static_cast<size_t>(rowIndex[g]) * kMatrixColumns + c] = '1';
    }
    return out;
}

}  // namespace postdic
