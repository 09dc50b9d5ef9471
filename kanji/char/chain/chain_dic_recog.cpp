// The chain-dictionary recognizer of one box, the printed-character road
// (RecogFont) and the start and stop of the recognizers.
//
// Recog traces the directional feature of the record's rect, matches it and
// writes up to ten (code, distance) pairs; distances are the fine scores
// clamped to 1..0xFFFF (0 only for the coarse fallback), so a penalised
// candidate can never read as better than the first.
#include "kanji/char/chain/chain_dic_recog.h"

#include <algorithm>
#include <new>

#include "kanji/char/chain/chain_dic_codepage.h"
#include "kanji/char/chain/chain_dic_feature.h"
#include "kanji/char/chain/chain_dic_links.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"

namespace {

constexpr const char* kSource = "char/chainrecog";
constexpr int kTinyBoxSide = 4;              // boxes of at most 4 x 4 dots are not matched
constexpr uint16_t kMaxDistance = 0xFFFF;
constexpr int kRatioScale = 1000;

uint16_t StoredDistance(int score, bool fallback) {
    if (fallback) return 0;
    return static_cast<uint16_t>(std::clamp(score, 1, static_cast<int>(kMaxDistance)));
}

}  // namespace

int ChainDicRecog::Recog(_ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize, int centreOffset,
                         int vertical) {
    if (!record) return kDirFeatNoInk;
    return RecogRect(record, record->rect, image, lineSize, centreOffset, vertical);
}

int ChainDicRecog::RecogRect(_ZOK_CandInf* record, const ZOK_RECT& rect, const ZOK_IMAGE* image, int lineSize,
                             int centreOffset, int vertical) {
    if (!record || !dic_) return kDirFeatNoInk;
    double feature[kChainFeatureSize];
    const int rc = GetDirFeat(feature, image, rect.x, rect.y, rect.width, rect.height);
    if (rc != 0) {
        ZOK_LOG(kSource, "GetDirFeat %d\n", rc);
        return rc;
    }
    dic_->Match(feature, rect.width, rect.height, lineSize, centreOffset, vertical);

    const int filled = std::min(dic_->FineCount(), kCandidateCount);
    int i = 0;
    for (; i < filled; ++i) {
        const int score = dic_->TopScore(i);
        if (score == kChainRejectScore) break;
        const bool fallback = dic_->FellBackToCoarse() && i == 0;
        record->nominee[i].code = ChainMapPrivateCode(dic_->CodePage(), dic_->Code(dic_->TopIndex(i)));
        record->nominee[i].score = StoredDistance(score, fallback);
    }
    for (int j = i; j < kCandidateCount; ++j) record->nominee[j] = ZOK_NOMINEE{0, 0, 0};

    // A clear first candidate is marked settled (only when there is one).
    if (i > 0) {
        const int d1 = record->nominee[0].score;
        const int d2 = i > 1 ? record->nominee[1].score : 0;
        if (d1 < threshold_ && (d2 == 0 || static_cast<int64_t>(d1) * ratio_ < static_cast<int64_t>(d2 - d1) * kRatioScale))
            record->flags |= kFlagSettled;
    }
    return 0;
}

int RecogFont(_ZOK_CandInf* record, const ZOK_IMAGE* image, int lineSize, int centreOffset, int vertical) {
    if (!image || !record || image->width <= 0 || image->height <= 0 || !image->data) {
        ZOK_LOG(kSource, "ErrorM : %d, %d\n", image ? image->width : 0, image ? image->height : 0);
        return -1;
    }
    ChainDicRecog* recog = nullptr;
    try {
        recog = GetFontChainDicRecog();
    } catch (const ChainDicError&) {
        return -1;
    }
    if (!recog) return -1;

    const ZOK_RECT rect = record->rect;
    if (rect.width > kTinyBoxSide || rect.height > kTinyBoxSide) {
        const int rc = recog->Recog(record, image, lineSize, centreOffset, vertical);
        if (rc != 0) {
            ZOK_LOG(kSource, "%d\n", rc);
            return rc;
        }
    } else {
        record->nominee[0].code = kPeriodCode;
        record->nominee[0].score = kTinyBoxDistance;
    }

    // The mesh feature of the rect (clipped to the image).
    uint8_t mesh[charfeat::kMeshCells] = {};
    const int x1 = std::max<int>(rect.x, 0), y1 = std::max<int>(rect.y, 0);
    const int x2 = std::min<int>(rect.x + rect.width, image->width) - 1;
    const int y2 = std::min<int>(rect.y + rect.height, image->height) - 1;
    if (x2 >= x1 && y2 >= y1) ChainMeshFeat(image, x1, y1, x2, y2, mesh);

    ResolvePunctuation(recog, record, lineSize, centreOffset, vertical, mesh);
    return 0;
}

int InitFontChainDicRecog() {
    try {
        GetFontChainDicRecog();
        return 0;
    } catch (const ChainDicError& error) {
        ZOK_LOG(kSource, "InitFontChainDicRecog: %s", basis::WideToUtf8(error.message.c_str()).c_str());
    } catch (const ZOKMemoryError&) {
        ZOK_LOG(kSource, "InitFontChainDicRecog: out of memory\n");
    } catch (const std::bad_alloc&) {
        ZOK_LOG(kSource, "InitFontChainDicRecog: out of memory\n");
    } catch (...) {
        ZOK_LOG(kSource, "InitFontChainDicRecog: failed\n");
    }
    return -1;
}

CodePageBase* FontChainCodePage() {
    try {
        if (ChainDicRecog* recog = GetFontChainDicRecog(); recog && recog->GetCodePage()) return recog->GetCodePage();
    } catch (...) {
    }
    // Without the dictionary: the printed characters' code page.
    return ChainCodePageObject(kChainPrintedCodePage);
}

int TermChainDicRecogs() {
    try {
        DeleteChainDicRecogs();
    } catch (...) {
        ZOK_LOG(kSource, "TermChainDicRecogs: failed\n");
    }
    return 0;
}
