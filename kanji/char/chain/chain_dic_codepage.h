// The chain dictionaries' view of their code-page object: the class mask,
// the registry look-up and the context operations that matching uses. All
// calls to the language object go through here.
#pragma once
#include <cstdint>

class CodePageBase;

// The registered language object of the code page, or null.
CodePageBase* ChainCodePageObject(int codePage);
// The class bits the object allows (never bit 31).
uint32_t ChainClassMask(const CodePageBase* page);
bool ChainIsDashOrBracket(CodePageBase* page, uint16_t code);
bool ChainIsPrivateCode(CodePageBase* page, uint16_t code);
uint16_t ChainMapPrivateCode(CodePageBase* page, uint16_t code);
// Stores the box context and picks the context filter.
void ChainSetContext(CodePageBase* page, int width, int height, int lineSize, int centreOffset);
// Whether the current context filter accepts the code.
bool ChainFilterAccepts(CodePageBase* page, uint16_t code);
int ChainContextWeight(CodePageBase* page, uint16_t code);
