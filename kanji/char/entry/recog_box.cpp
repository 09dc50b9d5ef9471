// Storage of the recognizer's current-box state.
#include "kanji/char/entry/recog_box.h"

RecogBoxState RecogBox;
