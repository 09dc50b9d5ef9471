// A typed global array pointer seen through two plain functions, so that
// tables of work arrays can set and read pointers of different element
// types in one loop.
#pragma once
#include <type_traits>

struct CsPointerSlot {
    void (*assign)(void* address);
    void* (*read)();
};

template <auto* Global>
constexpr CsPointerSlot PointerSlot() {
    using Pointer = std::remove_pointer_t<decltype(Global)>;
    static_assert(std::is_pointer_v<Pointer>);
    return {[](void* address) { *Global = static_cast<Pointer>(address); },
            []() -> void* { return const_cast<void*>(static_cast<const void*>(*Global)); }};
}
