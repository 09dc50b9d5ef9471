// The page context instance and its small helpers (see page_context.h).
#include "pagehub/src/page/page_context.h"

#include "pagehub/src/lineadd/line_add.h"
#include "platform/basis/process/memory.h"

PageContext g_page;

void FreeImage(ZOK_IMAGE* image) {
    if (image == nullptr) return;
    ForgetLineAddRows(image->data);  // a line addition may be reading them
    ZOK2MemFree(image->data);
    *image = ZOK_IMAGE{};
}

int32_t PageResolution(int32_t dpi) { return dpi > 0 ? dpi : kDefaultPageDpi; }

unsigned LowBits(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)); }
