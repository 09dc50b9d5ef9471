// Compile-time check that the engine defines the functions of the shared
// entry list with the list's types: the engine's own headers come first, then
// the declarations generated from the list. Two extern "C" declarations of
// one name with other types are an error, so a drifted signature stops the
// build. The file defines nothing. Layout's headers are checked in
// entry_check_layout.cpp (its run records share names with labelling's).
#include "kanji/char/classifier/classifier.h"
#include "kanji/char/entry/one_char.h"
#include "kanji/char/features/features.h"
#include "kanji/char/features/page_facts.h"
#include "kanji/char/rotate/rotate_auto.h"
#include "kanji/char/userdict/user_define_chars.h"
#include "kanji/char/userdict/user_dict.h"
#include "kanji/charseg/driver/area_recog.h"
#include "kanji/charseg/labelling/brun_image.h"
#include "kanji/common/candidates/cand_inf_api.h"
#include "kanji/common/setup/engine_setup_api.h"
#include "kanji/common/codes/sjis_ascii.h"
#include "kanji/engine/engine_start.h"
#include "kanji/exports/postwrap.h"
#include "kanji/imagelib/dib/dib.h"
#include "kanji/imagelib/image/label.h"
#include "kanji/imagelib/image/morphology.h"
#include "kanji/imagelib/image/noise.h"
#include "kanji/imagelib/image/reverse.h"
#include "kanji/imagelib/tiff/tiff_api.h"
#include "kanji/common/setup/kanji_entries.h"

ZOK_KANJI_ENTRIES(ZOK_KANJI_DECLARE)
