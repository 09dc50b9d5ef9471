// The front end's host interface as the system's own code sees it: the
// public header zokocr/pagehub.h (the one that ships, installed as
// <zokocr/pagehub.h>) over the system's own definitions of the records it
// hands out, which the public header then leaves out
// (ZOKOCR_ENGINE_RECORDS). So the exports are declared once, and every
// definition in the front end is checked against the public declaration;
// tests/pagehub/public_header_test.cpp checks that the public header's
// records have the layout of these.
#pragma once
#include "kanji/char/userdict/udict_info.h"
#include "kanji/common/candidates/cand_inf.h"
#include "kanji/imagelib/tiff/img_extra.h"
#include "platform/basis/records/dib_header.h"
#include "platform/basis/records/region_record.h"
#include "platform/basis/records/zok_records.h"
#include "post/user_rec.h"

#define ZOKOCR_ENGINE_RECORDS 1
#include "pagehub/include/zokocr/pagehub.h"

inline constexpr int kPdfLayerSlots = ZOK_PDF_LAYER_SLOTS;
