// Test kit: the oracle recognizer, a test double for the recognizer entry of
// segmentation's call table (csCalls.recognize, ZOKRecogKanji's signature).
// It lives in the test tree only; a test creates one, which puts itself in
// the entry, and its destructor puts back the entry it found.
//
// Scoring. From the truth of a set page it scores each box by its overlap
// with the glyphs' ink boxes, so that correct cuts score best:
//   - IoU >= 0.85 with a glyph: (its code, 700), then a look-alike at 880,
//     with the settled flag set;
//   - at least 85 % of the box inside one glyph's box: a fragment, １ when
//     the box is a tall bar (height >= 2 x width), else ノ, at 950;
//   - overlapping n >= 1 glyphs otherwise: a kanji at 980 + 20 (n - 1);
//   - overlapping none: refused with -1, the record left as it was.
// Accepted boxes get the confidence and mark the main classifier gives for
// the distances (Confidence(), mark 0); the settled flag of `flags` is set
// or cleared as the table says.
//
// Scripted mode: a box whose corners equal a scripted box gets the scripted
// candidates, flag and result instead. FatalAt(n, code) makes the n-th call
// (counting every call) leave through CsFatalJump(code).
#pragma once
#include <cstdint>
#include <vector>

#include "kanji/char/entry/recog_box.h"
#include "kanji/charseg/driver/seg_calls.h"
#include "kanji/common/candidates/cand_inf.h"
#include "tools/glyphs/page_setter.h"

namespace testkit {

constexpr double kOracleExactIoU = 0.85;
constexpr double kOracleInsideShare = 0.85;  // share of the box's area inside a glyph
constexpr uint16_t kOracleExactDistance = 700;
constexpr uint16_t kOracleLookAlikeDistance = 880;
constexpr uint16_t kOracleFragmentDistance = 950;
constexpr uint16_t kOracleMergeDistance = 980;
constexpr uint16_t kOracleMergeStep = 20;     // per glyph beyond the first
constexpr uint16_t kOracleBarCode = 0x8250;   // １
constexpr uint16_t kOracleStrokeCode = 0x836D;  // ノ
constexpr uint16_t kOracleMergeCode = 0x889F;   // 亜
constexpr int kOracleRefused = -1;

struct OracleGlyph {
    uint16_t code = 0;
    _OTBOX box{};  // inclusive ink box
};

struct OracleScript {
    _OTBOX box{};
    std::vector<ZOK_NOMINEE> candidates;  // at most ten, best first
    bool settled = false;
    int result = 0;  // non-zero: refused with it, the record untouched
};

class OracleRecognizer {
public:
    explicit OracleRecognizer(const std::vector<zokglyphs::GlyphTruth>& truth = {});
    ~OracleRecognizer();
    OracleRecognizer(const OracleRecognizer&) = delete;
    OracleRecognizer& operator=(const OracleRecognizer&) = delete;

    void SetTruth(const std::vector<zokglyphs::GlyphTruth>& truth);
    void Script(const OracleScript& script);
    // The n-th call (1 = the first since construction) raises the code.
    void FatalAt(int call, int code);

    int Calls() const { return calls_; }
    const std::vector<_OTBOX>& Boxes() const { return boxes_; }
    // The truth's score of a box, written into the record; the result the
    // entry returns for it. Calls are not counted.
    int Score(const _OTBOX& box, _ZOK_CandInf* record) const;

    // The entry itself (ZOKRecogKanji's signature).
    static int Recognize(_ZOK_CandInf* record, const ZOK_IMAGE* image, _OTBOX** box, int lineSize, int charSize,
                         int centreOffset, int* confidence, int* second);

private:
    int Answer(const _OTBOX& box, _ZOK_CandInf* record);

    std::vector<OracleGlyph> glyphs_;
    std::vector<OracleScript> scripts_;
    std::vector<_OTBOX> boxes_;
    int calls_ = 0;
    int fatalCall_ = 0;
    int fatalCode_ = 0;
    CsRecognizeFn previous_ = nullptr;
    OracleRecognizer* previousOracle_ = nullptr;
};

}  // namespace testkit
