// The host bench's technical-prose groups: the Japanese technical texts of
// TEXT_DIR/prose (commands, options, paths, identifiers with underscores,
// version numbers, quotes, addresses, parenthesised English, numbers with
// units, katakana with voicing marks, small kana and long marks) set in a
// training design (IPAex Gothic) and in VL Gothic, each with its Latin in a
// Latin typeface (Liberation Serif, fonts-liberation2) and in the Japanese
// face's own Latin, at 300 and 200 dpi (10.5 pt), clean (1-bit) and
// scan-like (the noise groups' scan of the grey page). Per group it prints
// the row of zokocr --bench and then the prose figures (prose_figures.h):
// the error rates, the Latin word and term recall, the commonest
// substitutions and the voicing-mark, small-kana and long-mark confusions;
// the sums go to `summary` under names without the resolution. False when a
// page cannot be made.
#pragma once
#include <string>
#include <vector>

#include "tools/host_bench/bench_page_kinds.h"

namespace zokbench {

// The training design of the prose pages (fonts-ipaexfont-gothic).
inline const char* const kProseTrainingFont = "/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf";
// The Latin typeface of the prose pages (fonts-liberation2); its pages are
// left out, said on stderr, when the file is missing.
inline const char* const kProseLatinFont = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// `kind` names the folder of TEXT_DIR whose texts are set ("prose", or
// "validation") and opens the groups' names.
bool RunProseGroups(const Bench& bench, const PageMakers& makers, const std::vector<Design>& designs,
                    const std::string& kind, Summary* summary);

}  // namespace zokbench
