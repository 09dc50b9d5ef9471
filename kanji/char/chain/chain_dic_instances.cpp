// The two process-wide chain-dictionary recognizers: printed characters from
// "jocr4.dic" and hand-written characters from "jocr5.dic" in the dictionary
// directory, each created on first use and deleted together at engine stop.
#include <memory>
#include <string>

#include "kanji/char/chain/chain_dic.h"
#include "kanji/char/chain/chain_dic_codepage.h"
#include "kanji/common/setup/settings.h"
#include "platform/basis/files/path_kind.h"
#include "platform/basis/process/debug_log.h"
#include "platform/basis/process/dict_dir.h"

namespace {

constexpr const char* kSource = "char/chaindic";
constexpr wchar_t kPathSeparator = L'/';

ChainDicRecog* g_instances[2] = {nullptr, nullptr};

void LogMessage(const std::wstring& message) {
    ZOK_LOG(kSource, "%s", basis::WideToUtf8(message.c_str()).c_str());
}

// Closes the file on every way out.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

const wchar_t* ChainDicFileName(int which) { return which == kChainHandInstance ? L"jocr5.dic" : L"jocr4.dic"; }

ChainDic* OpenChainDic(const wchar_t* path) {
    const std::wstring wide = path ? path : L"";
    try {
        const std::string narrow = basis::WideToUtf8(wide.c_str());
        // A pipe or device under the dictionary's name would block the open.
        const basis::PathKind kind = basis::KindOfPath(narrow.c_str());
        std::unique_ptr<FILE, FileCloser> file(
            kind == basis::PathKind::kFile || kind == basis::PathKind::kEmptyFile ? std::fopen(narrow.c_str(), "rb")
                                                                                  : nullptr);
        if (!file) {
            wchar_t text[1024];
            std::swprintf(text, 1024, L"Cannot open dictionary-file : %ls\n", wide.c_str());
            throw ChainDicError{text};
        }
        return new ChainDic(file.get(), wide.c_str());
    } catch (const ChainDicError& error) {
        LogMessage(error.message);
        throw;
    }
}

void CreateChainDicRecog(int which) {
    if (which != kChainFontInstance && which != kChainHandInstance) return;
    if (g_instances[which]) return;
    const wchar_t* dir = ZOK2GetZOK_DICT_DIR();
    if (!dir || !*dir) {
        // Without a dictionary directory there is nothing sensible to open.
        std::wstring text = L"Cannot open dictionary-file : ";
        text += ChainDicFileName(which);
        text += L"\n";
        LogMessage(text);
        throw ChainDicError{text};
    }
    std::wstring path = dir;
    path += kPathSeparator;
    path += ChainDicFileName(which);
    std::unique_ptr<ChainDic> dic(OpenChainDic(path.c_str()));
    dic->SetTopListSize(ParamShortChainTopList() ? kChainShortTopList : kChainDefaultTopList);
    const int ratio = which == kChainHandInstance ? kChainHandRatio : 0;
    g_instances[which] = new ChainDicRecog(dic.get(), kChainThreshold, ratio);
    dic.release();
}

ChainDicRecog* GetFontChainDicRecog() {
    CreateChainDicRecog(kChainFontInstance);
    return g_instances[kChainFontInstance];
}

ChainDicRecog* GetHandChainDicRecog() {
    CreateChainDicRecog(kChainHandInstance);
    return g_instances[kChainHandInstance];
}

ChainDicRecog* PeekChainDicRecog(int which) {
    if (which != kChainFontInstance && which != kChainHandInstance) return nullptr;
    return g_instances[which];
}

void DeleteChainDicRecogs() {
    for (auto*& instance : g_instances) {
        delete instance;
        instance = nullptr;
    }
}

ChainDicRecog::ChainDicRecog(ChainDic* dic, int threshold, int ratio)
    : threshold_(threshold), ratio_(ratio), dic_(dic) {}

ChainDicRecog::~ChainDicRecog() { delete dic_; }

CodePageBase* ChainDicRecog::GetCodePage() { return dic_ ? dic_->CodePage() : nullptr; }
