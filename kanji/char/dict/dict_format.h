// Byte layout of the character dictionaries jocr1.dic, jocr2.dic and
// jocr3.dic (all numbers big-endian). Shared by the loader and by the
// dictionary generator, which writes exactly this layout.
//
// jocr1.dic: header (N, K, A, unused; u16 each), then category records
//            0..1999; jocr2.dic: records 2000..N-1, no header.
// Category record: u16 code, then 10 eigenvectors of 49 signed bytes.
// jocr3.dic: N mean records (mean mesh, mesh weight, eigen weights,
//            projection factor, constant term, 20 mesh pre-screen
//            positions), then N peripheral records (mean peripheral
//            feature, 20 pre-screen positions).
#pragma once
#include <cstdint>
#include "kanji/char/features/feature_core.h"

namespace jocrdic {

constexpr int kHeaderBytes = 8;
constexpr int kMinCategories = 2000;
constexpr int kMaxCategories = 3999;
constexpr int kFirstFileRecords = 2000;   // records held by jocr1.dic
constexpr uint16_t kEigenCount = 10;      // K
constexpr uint16_t kMeanBytes = 49;       // A: the constants start at A + 1
constexpr int kMeshCells = charfeat::kMeshCells;  // a mean record's mesh is the feature's

constexpr int kCategoryRecordBytes = 492;
constexpr int kEigenOffset = 2;           // vector n at 2 + 49 n

constexpr int kMeanRecordBytes = 96;
constexpr int kMeshWeightOffset = 50;
constexpr int kEigenWeightOffset = 52;
constexpr int kProjectionOffset = 72;
constexpr int kConstantOffset = 74;
constexpr int kMeshScreenOffset = 76;
constexpr int kScreenPositions = 20;

constexpr int kPeriRecordBytes = 84;
constexpr int kPeriBytes = 64;
constexpr int kPeriScreenOffset = 64;

constexpr int kVerticalForms = 21;
constexpr uint16_t kFirstVerticalCode = 0xF040;
constexpr uint16_t kLastVerticalCode = 0xF054;

constexpr const char* kFileNames[3] = {"jocr1.dic", "jocr2.dic", "jocr3.dic"};

}  // namespace jocrdic
