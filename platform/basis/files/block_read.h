// Reading a large part of a file into a block that was just allocated for
// it (the dictionaries). The block's pages are made resident in one request
// before the read, where the kernel offers that, instead of one page fault
// per page as the read first writes each of them: on a virtual machine each
// fault is dear, and a dictionary block is filled to its end anyway.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/export.h"

namespace basis {

// Asks for the pages that lie wholly inside [block, block + bytes) to be
// made resident and writable now. Only a hint: nothing happens when the
// block is small or the kernel does not know the request.
ZOK_VISIBLE void PrefaultBlock(void* block, size_t bytes);

// fread of count records of size bytes into out, the block prefaulted
// first; the number of whole records read, as fread gives it.
ZOK_VISIBLE size_t ReadIntoBlock(void* out, size_t size, size_t count, FILE* file);

}  // namespace basis
