// Chain dictionaries: the modified-quadratic-discriminant dictionaries of the
// second recognizer ("jocr4.dic" for printed, "jocr5.dic" for hand-written
// characters), their two file formats, class masks, user-defined characters
// and the recognizer objects that own them.
//
// A dictionary holds n categories, each with a Shift-JIS code, a class mask,
// a mean and k eigenvectors in a d-dimensional space reached from the
// m = 392 directional feature by a projection matrix. Matching (Match) walks
// the enabled range of categories with a linear coarse distance and scores
// the best of them by MQDF. Files are little-endian; the means,
// eigenvalues, eigenvectors and projection matrix are copied from a mapping
// of the file on first use where they can be (chain_dic_bulk.h; the values
// are checked at load in the mapping), everything else is read at load and
// written field by field.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "kanji/char/chain/chain_dic_buffer.h"
#include "kanji/char/chain/chain_dic_bulk.h"
#include "kanji/common/candidates/cand_inf.h"
#include "platform/basis/records/zok_records.h"

class CodePageBase;

// Sizes of the format.
constexpr int kChainFeatureSize = 392;      // 8 directions x 7 x 7 cells
constexpr int kChainMaxCategories = 10000;  // n of a file at most
constexpr int kChainClassBits = 31;         // class bits 0..30 have ranges
constexpr uint32_t kChainUserDefinedBit = 0x80000000u;  // mask bit of a user-defined character
constexpr uint32_t kChainMagicMask = 0xFFFFFF00u;
constexpr uint32_t kChainMagic = 0x84210100u;  // low byte is the version
constexpr int kChainWriteVersion = 1;
constexpr int kChainPrintedCodePage = 932;
constexpr int kChainEmptyRangeLo = 0x7FFF;  // an empty range is [0x7FFF, 0)
constexpr int kChainRejectScore = 0x7FFFFFFF;
constexpr int kChainDefaultTopList = 100;
constexpr int kChainShortTopList = 10;      // with parameter bit 0x100
constexpr int kChainDefaultPrior = 500;     // a and b before a file sets them
constexpr double kChainFeaturePower = 0.5;  // power of the feature transform
constexpr double kChainProjectionScale = 16384.0;  // projected values are stored x 2^14

// A failure of reading or writing a dictionary: the message that is logged
// and handed up (a wide string, as the file paths are).
struct ChainDicError {
    std::wstring message;
};

// [lo, hi) of category indices.
struct ChainRange {
    int lo = 0;
    int hi = 0;
    bool Empty() const { return lo >= hi; }
};

class ChainDicBase {
public:
    ChainDicBase();
    virtual ~ChainDicBase();
    ChainDicBase(const ChainDicBase&) = delete;
    ChainDicBase& operator=(const ChainDicBase&) = delete;

    virtual void Write(FILE* file) = 0;
    // Back to the defaults; frees every array once the dictionary holds codes.
    virtual void Clear();

    // Enables the categories of the class bits the code page allows; drops the
    // user-defined characters from matching. Returns the enabled count.
    int SetEnableClass(uint32_t classBits);
    // Marks the categories of the codes (each given with its bytes swapped) as
    // user-defined and lets them take part in matching. 0, or the 1-based
    // position of the first code that is not in the dictionary.
    int SetUserDefineChar(const uint16_t* swappedCodes, int count);

    // Fills the top list with the best categories for the 392-value feature.
    void Match(const double* feature, int width, int height, int lineSize, int centreOffset, int vertical);
    // MQDF of category c against the stored projected feature; NaN when it
    // cannot be computed.
    double Mqdf(int category) const;
    // The category of a code (the codes are ascending), or -1.
    int FindCode(uint16_t code) const;
    // The fine score of category c against the stored projected feature, as
    // Match scores its shortlist (MQDF, context weight of the last match's
    // context, score offset), or kChainRejectScore when the context filter
    // refuses the code or the MQDF cannot be computed.
    int FineScore(int category) const;

    // Read access for the recognizer, the tools and the tests.
    int Version() const { return version_; }
    const std::wstring& Path() const { return path_; }
    int Count() const { return n_; }
    int ClassWidth() const { return classWidth_; }
    int M() const { return m_; }
    int D() const { return d_; }
    int K() const { return k_; }
    int PriorA() const { return a_; }
    int PriorB() const { return b_; }
    double X0() const { return x0_; }
    int CodePageNumber() const { return codePageNumber_; }
    CodePageBase* CodePage() const { return codePage_; }
    uint16_t Code(int c) const { return codes_[c]; }
    uint32_t Mask(int c) const { return masks_[c]; }
    ChainRange ClassBitRange(int bit) const { return bitRanges_[bit]; }
    ChainRange ClassRange() const { return classRange_; }
    ChainRange UserRange() const { return userRange_; }
    ChainRange EnabledRange() const { return enabledRange_; }
    uint32_t EnabledClass() const { return enabledClass_; }
    int EnabledCount() const { return enabledCount_; }
    int TopListSize() const { return topListSize_; }
    void SetTopListSize(int size) { topListSize_ = size; }
    int FineCount() const { return fineCount_; }
    bool FellBackToCoarse() const { return fellBack_; }
    int TopIndex(int i) const { return topIndex_[i]; }
    int TopScore(int i) const { return topScore_[i]; }
    const int* Projected() const { return projected_; }
    int Deleted() const { return deleted_; }

protected:
    // Number of categories of [lo, hi) whose mask meets the enabled class.
    void RecountEnabled();
    // The 31 bit ranges from the masks.
    void BuildBitRanges();
    void ReadBody(FILE* file);
    void WriteBody(FILE* file) const;
    // Refuses a body whose values make the distance undefined.
    void CheckValues() const;
    // Fills the bulk arrays from the mapping on first use and closes the
    // mapping; nothing to do once done or when read at load.
    void EnsureBulk() const;
    bool BulkReady() const;
    // The projected feature in 16 bits when the coarse dot products may be
    // summed in 32 (every value fits and the norms bound every sum); false
    // otherwise.
    bool NarrowProjected(int16_t* narrow) const;

    int version_ = -1;
    std::wstring path_;
    ChainRange bitRanges_[kChainClassBits];

    int n_ = 0;
    BasisBuffer<uint32_t> masks_;
    int classWidth_ = 0;
    int k_ = kChainFeatureSize;
    int m_ = kChainFeatureSize;
    int d_ = kChainFeatureSize;
    double reservedFloat_ = 0.5;
    int a_ = kChainDefaultPrior;
    int b_ = kChainDefaultPrior;
    double x0_ = 0.0;

    int codePageNumber_ = kChainPrintedCodePage;
    CodePageBase* codePage_ = nullptr;

    // The open file until the bulk is copied from it (EnsureBulk).
    mutable ChainFileMapping mapping_;
    BasisBuffer<uint16_t> codes_;
    mutable ChainBulkArray<int16_t> means_;         // n x d
    BasisBuffer<int32_t> coarse_;                   // n
    mutable ChainBulkArray<float> eigenvalues_;     // n x d, the first k of each used
    mutable ChainBulkArray<int16_t> eigenvectors_;  // n x k x d
    mutable ChainBulkArray<float> matrix_;          // m x m
    BasisBuffer<int32_t> reservedA_;     // n, kept for writing back
    BasisBuffer<int32_t> reservedB_;     // n, kept for writing back
    BasisBuffer<int32_t> offsets_;       // n, added to the fine score

    int deleted_ = 0;
    int fineCount_ = 0;
    int topListSize_ = kChainDefaultTopList;

    int enabledCount_ = 0;
    uint32_t enabledClass_ = 0;
    ChainRange classRange_{kChainEmptyRangeLo, 0};
    ChainRange userRange_{kChainEmptyRangeLo, 0};
    ChainRange enabledRange_{kChainEmptyRangeLo, 0};

    double power_ = kChainFeaturePower;
    int vertical_ = 0;
    bool fellBack_ = false;  // the last match put the coarse-best first with score 0

    int topIndex_[kChainMaxCategories] = {};
    int topScore_[kChainMaxCategories] = {};
    int projected_[kChainFeatureSize] = {};
    mutable int64_t largestMeanNorm2_ = -1;  // of the stored means; -1 until the first match
};

// The old format: no header, the file starts with n.
class ChainDicOld : public ChainDicBase {
public:
    ChainDicOld();
    ~ChainDicOld() override;
    // n, then the body.
    void Write(FILE* file) override;
    void Clear() override;
};

// The new format: magic with version, code page, n, class width and masks.
class ChainDic : public ChainDicOld {
public:
    // Reads either format from the open file; the path is kept for messages.
    ChainDic(FILE* file, const wchar_t* path);
    ~ChainDic() override;
    // The header (version 1), then the body.
    void Write(FILE* file) override;
    void Clear() override;

private:
    void Read(FILE* file);
    void ReadNewHeader(FILE* file, uint32_t magic);
    void BuildOldMasks();
};

// One recognizer per dictionary file.
class ChainDicRecog {
public:
    ChainDicRecog(ChainDic* dic, int threshold, int ratio);
    virtual ~ChainDicRecog();
    ChainDicRecog(const ChainDicRecog&) = delete;
    ChainDicRecog& operator=(const ChainDicRecog&) = delete;

    // The code-page object of the dictionary.
    virtual CodePageBase* GetCodePage();

    // Fills the record's ten candidates from the given rectangle of the image;
    // 0 or the error of GetDirFeat. Recog uses the record's own rect.
    int Recog(_ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize, int centreOffset, int vertical);
    int RecogRect(_ZOK_CandInf* record, const ZOK_RECT& rect, const ZOK_IMAGE* image, int lineSize,
                  int centreOffset, int vertical);

    ChainDic& Dic() { return *dic_; }
    int Threshold() const { return threshold_; }
    int Ratio() const { return ratio_; }

private:
    int threshold_;
    int ratio_;
    ChainDic* dic_;
};

// Which process-wide instance.
constexpr int kChainFontInstance = 0;  // "jocr4.dic"
constexpr int kChainHandInstance = 1;  // "jocr5.dic"
constexpr int kChainThreshold = 3000;
constexpr int kChainHandRatio = 37;

// Opens and reads a dictionary file; raises ChainDicError (logged).
ChainDic* OpenChainDic(const wchar_t* path);
// Creates the instance when it does not exist yet; raises on failure.
void CreateChainDicRecog(int which);
ChainDicRecog* GetFontChainDicRecog();
ChainDicRecog* GetHandChainDicRecog();
// The instance if it exists, else null (never creates).
ChainDicRecog* PeekChainDicRecog(int which);
void DeleteChainDicRecogs();

// The file name of an instance ("jocr4.dic" or "jocr5.dic").
const wchar_t* ChainDicFileName(int which);
