// The two acceptance tests share one walk: trim a closing line end, refuse
// an inner one, then count the records, sum their first distances and note
// the largest.
#include "kanji/charseg/reread/accept.h"

#include "kanji/common/candidates/cand_inf_api.h"

namespace {

struct ChainFigures {
    bool usable = false;  // no line end inside
    int count = 0;
    long long sum = 0;
    int largest = 0;
};

ChainFigures Measure(_ZOK_CandInf** chain) {
    ChainFigures f;
    if (!chain) return f;
    _ZOK_CandInf* previous = nullptr;
    for (_ZOK_CandInf* r = *chain; r; previous = r, r = r->next) {
        if (r->nominee[0].code != kLineEndCode) continue;
        if (r->next) return f;
        if (previous)
            previous->next = nullptr;
        else
            *chain = nullptr;
        ZOK2FreeCandInf(r);
        break;
    }
    f.usable = true;
    for (const _ZOK_CandInf* r = *chain; r; r = r->next) {
        ++f.count;
        f.sum += r->nominee[0].score;
        if (r->nominee[0].score > f.largest) f.largest = r->nominee[0].score;
    }
    return f;
}

}  // namespace

int AcceptByMeanScore(_ZOK_CandInf** chain, int oldMean) {
    const ChainFigures f = Measure(chain);
    if (!f.usable || f.count < 1) return 0;
    return f.sum / f.count <= oldMean ? 1 : 0;
}

int AcceptDigitResult(_ZOK_CandInf** chain, int oldDistance) {
    const ChainFigures f = Measure(chain);
    if (!f.usable || f.count < 2 || f.largest > kDigitRejectDistance) return 0;
    return f.sum / f.count <= oldDistance ? 1 : 0;
}
