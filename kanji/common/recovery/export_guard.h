// The catch-all around an export's body. Nothing raised inside the engine
// may leave the library: a ZOKException, the allocator's memory error, a
// fatal exit that found no frame of its own, std::bad_alloc. Whatever the
// body raises, the export returns its failure value instead.
#pragma once

template <typename Result, typename Body>
Result GuardedExport(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// The same for exports without a result.
template <typename Body>
void GuardedExportVoid(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}
