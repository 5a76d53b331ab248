#pragma once
// Physics layers and masks. A mask has one bit per layer 0..31; content writes masks as signed
// 32-bit numbers (-1 is every layer), so that is the type here too.
#include <cstdint>
#include <initializer_list>

namespace engine {

using layer_mask = std::int32_t;

inline constexpr int layer_count = 32;
inline constexpr layer_mask all_layers = -1;

constexpr layer_mask layer_bit(int layer) {
    return layer >= 0 && layer < layer_count
               ? static_cast<layer_mask>(std::uint32_t{1} << static_cast<unsigned>(layer))
               : 0;
}

constexpr layer_mask layers_only(std::initializer_list<int> layers) {
    std::uint32_t m = 0;
    for (int l : layers) m |= static_cast<std::uint32_t>(layer_bit(l));
    return static_cast<layer_mask>(m);
}

// Every layer except the ones named.
constexpr layer_mask all_layers_but(std::initializer_list<int> layers) {
    return static_cast<layer_mask>(~static_cast<std::uint32_t>(layers_only(layers)));
}

constexpr bool mask_has(layer_mask mask, int layer) { return (mask & layer_bit(layer)) != 0; }

// Queries that name no mask see every layer but 2.
inline constexpr layer_mask default_query_mask = all_layers_but({2});

// Whether a query reports trigger colliders.
enum class query_triggers { include, ignore };

}  // namespace engine
