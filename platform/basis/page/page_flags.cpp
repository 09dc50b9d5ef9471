// Storage of the shared page switches.
#include "platform/basis/page/page_flags.h"

ZOK_VISIBLE int32_t m_pdfBkgFlag = 0;
ZOK_VISIBLE int32_t g_table_flag = 0;
