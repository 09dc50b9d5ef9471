// Page-wide switches that the front end and the PDF pre-processing share
// through basis: m_pdfBkgFlag is set while the PDF background mask stands
// for the page, g_table_flag while a table is being worked on. Both start 0.
#pragma once
#include <cstdint>
#include "platform/export.h"

ZOK_API int32_t m_pdfBkgFlag;
ZOK_API int32_t g_table_flag;
