// Storage of the recognizer's current-box state.
#include "kanji/char/recog_box.h"

RecogBoxState RecogBox;
