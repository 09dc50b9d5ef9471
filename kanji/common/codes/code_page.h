// The language object of the chain-dictionary recognizer, chosen by the code
// page recorded in its dictionary: character classes, look-alike folding,
// context filters and private-code mapping. CodePageBase holds the shared
// string operations over the folding; CJapanese (code page 932) carries the
// Japanese knowledge and CJapaneseHand (66468) differs in its context rules.
#pragma once
#include <cstdint>

// Class bits returned by the class operations.
constexpr int kClassPunct = 0x1;
constexpr int kClassOther = 0x2;
constexpr int kClassDigit = 0x4;
constexpr int kClassUpper = 0x8;
constexpr int kClassLower = 0x10;
constexpr int kClassKanjiBit = 0x20;
constexpr int kClassSingleByte = 0x40;
constexpr int kClassHiraganaBit = 0x100;
constexpr int kClassKatakanaBit = 0x200;

constexpr int kCodePageJapanese = 932;
constexpr int kCodePageJapaneseHand = 932 + 0x10000;  // 66468

using CodeFilter = bool (*)(uint16_t code);

class CodePageBase {
public:
    static constexpr int kBaseClassMask = 0x7F;
    static constexpr int kContextValues = 4;

    explicit CodePageBase(int codePage);

    // The operations in the order of the language object's interface.
    virtual const char* LocaleName() const = 0;
    virtual int ClassOfUnicode(uint16_t code) const = 0;
    virtual int ClassOfCode(uint16_t code) const = 0;
    virtual int ContextWeight(uint16_t code) const;                 // 10
    virtual void SetContext(const int* context);                    // nothing
    virtual bool IsPrivateCode(uint16_t code) const;                // true
    virtual bool IsDashOrBracket(uint16_t code) const;              // true
    virtual uint16_t MapPrivateCode(uint16_t code) const;           // unchanged
    virtual int StrLen(const uint16_t* text) const;
    virtual uint16_t FoldCode(uint16_t code) const = 0;
    // Folds every code of source into destination and writes the
    // terminator; returns the terminator's address.
    virtual uint16_t* FoldString(uint16_t* destination, const uint16_t* source) const;
    // Folded difference at the first mismatch; -0x7FFF when a ends first
    // while b goes on, 0x7FFF when b ends first, 0 when equal.
    virtual int CompareFolded(const uint16_t* a, const uint16_t* b) const;
    virtual int CompareFoldedTo(const uint16_t* a, const uint16_t* b) const;  // only a folded
    // Positions whose folded codes differ; when the lengths differ, minus
    // the length of the longer string's rest instead.
    virtual int CountFoldedDiffs(const uint16_t* a, const uint16_t* b) const;
    virtual int CountFoldedDiffsTo(const uint16_t* a, const uint16_t* b) const;  // only a folded
    virtual ~CodePageBase() = default;

    int ClassMask() const { return classMask_; }
    int CodePage() const { return codePage_; }
    // The filter chosen by the last SetContext; null before it.
    CodeFilter Filter() const { return filter_; }
    bool Accepts(uint16_t code) const { return filter_ && filter_(code); }
    int Context(int i) const { return (i >= 0 && i < kContextValues) ? context_[i] : 0; }

protected:
    int Compare(const uint16_t* a, const uint16_t* b, bool foldB) const;
    int CountDiffs(const uint16_t* a, const uint16_t* b, bool foldB) const;

    int classMask_;
    int codePage_;
    const char* localeName_;
    CodeFilter filter_;
    int context_[kContextValues];
};

class CJapanese : public CodePageBase {
public:
    static constexpr int kJapaneseClassMask = kBaseClassMask | kClassHiraganaBit | kClassKatakanaBit;

    explicit CJapanese(int codePage = kCodePageJapanese);

    const char* LocaleName() const override;
    int ClassOfUnicode(uint16_t code) const override;
    int ClassOfCode(uint16_t code) const override;
    int ContextWeight(uint16_t code) const override;
    void SetContext(const int* context) override;
    bool IsPrivateCode(uint16_t code) const override;
    bool IsDashOrBracket(uint16_t code) const override;
    uint16_t MapPrivateCode(uint16_t code) const override;
    uint16_t FoldCode(uint16_t code) const override;
    // 2 for the h-row kana that take the half-voicing mark, else 0.
    virtual int SemiVoicedClass(uint16_t code) const;

    // Whether a small tsu c may follow p.
    bool IsValidSmallTsuPair(uint16_t previous, uint16_t code) const;
};

class CJapaneseHand : public CJapanese {
public:
    CJapaneseHand();
    int ContextWeight(uint16_t code) const override;  // 10 for every code
};

// The context filters that SetContext chooses from.
bool FilterLineMarks(uint16_t code);
bool FilterTallMarks(uint16_t code);
bool FilterNarrowLatin(uint16_t code);
bool FilterTallOrNarrow(uint16_t code);
bool FilterNotLineOrTall(uint16_t code);
bool FilterOrdinary(uint16_t code);
bool FilterAcceptAll(uint16_t code);

// Japanese rules used by the recognition rules.
bool IsSmallKanaCode(uint16_t code);
// 1 when the small kana c may follow p, else 0.
int IsValidSmallKanaPair(uint16_t previous, uint16_t code);
// 1 for kana that take the voicing mark, 79 for u (whose voiced form is vu), else 0.
int GetVoicedOffset(uint16_t code);

// The registry from code page to factory (room for 16 code pages; false
// when it is full). An earlier registration of a code page stays.
using CodePageFactory = CodePageBase* (*)(int codePage);
bool RegisterCodePage(int codePage, CodePageFactory factory);
CodePageBase* GetCodePageObject(int codePage);
// The factory of both Japanese code pages (each object made on first use);
// null, with a log line, for any other code page.
CodePageBase* CreateJapaneseCodePage(int codePage);
