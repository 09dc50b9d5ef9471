// Interim registration of the load-time code pages until the code-page
// classes exist.
#include "kanji/common/load_order.h"

void RegisterLoadTimeCodePages() {}
