// Interim: no code-page classes yet; every call behaves as if no object exists.
#include "kanji/char/chain_dic_codepage.h"

CodePageBase* ChainCodePageObject(int) { return nullptr; }
uint32_t ChainClassMask(const CodePageBase*) { return 0x7FFFFFFFu; }
bool ChainIsDashOrBracket(CodePageBase*, uint16_t) { return false; }
bool ChainIsPrivateCode(CodePageBase*, uint16_t code) { return code > 0xEFFF; }
uint16_t ChainMapPrivateCode(CodePageBase*, uint16_t code) { return code; }
void ChainSetContext(CodePageBase*, int, int, int, int) {}
bool ChainFilterAccepts(CodePageBase*, uint16_t) { return true; }
int ChainContextWeight(CodePageBase*, uint16_t) { return 10; }
