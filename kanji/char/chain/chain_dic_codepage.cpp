// The chain dictionaries' calls into the code-page classes. A dictionary
// without a language object (its code page is not registered) is matched
// without context: every code accepted with weight 10, nothing excluded.
#include "kanji/char/chain/chain_dic_codepage.h"

#include "kanji/common/codes/code_page.h"

namespace {
constexpr int kNeutralWeight = 10;
}

CodePageBase* ChainCodePageObject(int codePage) { return GetCodePageObject(codePage); }

uint32_t ChainClassMask(const CodePageBase* page) {
    return page ? static_cast<uint32_t>(page->ClassMask()) & 0x7FFFFFFFu : 0;
}

bool ChainIsDashOrBracket(CodePageBase* page, uint16_t code) { return page && page->IsDashOrBracket(code); }

bool ChainIsPrivateCode(CodePageBase* page, uint16_t code) { return page && page->IsPrivateCode(code); }

uint16_t ChainMapPrivateCode(CodePageBase* page, uint16_t code) { return page ? page->MapPrivateCode(code) : code; }

void ChainSetContext(CodePageBase* page, int width, int height, int lineSize, int centreOffset) {
    if (!page) return;
    const int context[CodePageBase::kContextValues] = {width, height, lineSize, centreOffset};
    page->SetContext(context);
}

bool ChainFilterAccepts(CodePageBase* page, uint16_t code) {
    if (!page) return true;
    // Before any context the hand-writing object accepts every code.
    return page->Filter() ? page->Accepts(code) : true;
}

int ChainContextWeight(CodePageBase* page, uint16_t code) { return page ? page->ContextWeight(code) : kNeutralWeight; }
