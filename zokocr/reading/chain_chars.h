// Copies an engine chain of candidate records into zokocr's character
// records. In horizontal text a character that the engine's width passes
// class as half-width, and whose code has a single-byte form, is written
// in that ASCII form (a half-width blank as one space), unless the caller
// keeps the engine's full-width codes; vertical text keeps its codes.
#pragma once
#include <vector>

#include "zokocr/reading/code_text.h"
#include "zokocr/reading/page_result.h"

struct ChainForms {
    bool horizontal = true;
    bool fullWidth = false;  // keep the engine's full-width codes as they are
};

// The characters of the chain in order, line ends as "\n" characters.
std::vector<CharResult> CharsOfChain(const _ZOK_CandInf* chain, CodeText& codes, const ChainForms& forms);

// The width class of a record's flags.
WidthClass WidthClassOf(uint16_t flags);
