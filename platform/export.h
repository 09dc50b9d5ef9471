// Export markers shared by every library of the system.
//
// Libraries build with hidden visibility; ZOK_API marks a C-named export.
// A Windows decorated name such as "_ZOKCharRecog@20" cannot be an ELF
// symbol, so its '@' becomes '$' and the function is given that symbol with
// an asm label: ZOK_DECORATED("_ZOKCharRecog$20").
#pragma once

#define ZOK_VISIBLE __attribute__((visibility("default")))

#ifdef __cplusplus
#define ZOK_API extern "C" ZOK_VISIBLE
#else
#define ZOK_API ZOK_VISIBLE
#endif

#define ZOK_DECORATED(symbol) __asm__(symbol)
