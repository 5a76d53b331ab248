#pragma once
// The cooking rule on its own: what a cook array turns into under the recipe document, and what
// is left of the ingredients afterwards. The cooking place applies it; the benchmark and the
// tests run it on plain arrays.
#include <array>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace game::cook_recipe {

using cook_array = std::array<std::string, 20>;

constexpr int result_slot = 9;
constexpr std::string_view pot = "99802";       // its failures burn differently
constexpr std::string_view no_timer = "99803";  // cooks at once
constexpr std::string_view left_out = "30007";  // milk in the pan is never an ingredient

struct outcome {
    std::string dish;  // uid + "/" + quality
    int quality = 0;   // 1..150; 10 for a failed dish
    int listed = 0;    // cookware and ingredients that took part
};

// Every "index/item" of the document is tried in order against the array; `minutes` is the
// time the dish was cooked for (game minutes).
outcome match(const pugi::xml_document& recipes, const cook_array& items, int minutes);

// Uses the ingredients up (slots 1..19), a several-use ingredient one use at a time, and puts
// the dish into the result slot. The cookware stays.
void consume(cook_array& items, const std::string& dish);

// The cooking skill a dish is worth: list size / 2 for a dish above 99, -1 at 19 or below.
int skill_change(const outcome& o);

}  // namespace game::cook_recipe
