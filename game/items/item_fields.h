#pragma once
// How the item code reads the fields of an item_value: a numeric field is read as "0"
// followed by the field, digits only, so an empty field reads 0, any other text reads 0 and
// a number too long for an int reads INT_MAX. Counts of a stack stay within 0..99.
#include <algorithm>
#include <string>
#include <string_view>

namespace game::item_fields {

constexpr int stack_max = 99;  // units in one bag slot

int read_number(std::string_view field);
// The third "/"-part of a value longer than five characters with three or more parts, read as
// a number; `fallback` for any other value.
int third_part(std::string_view value, int fallback);
// The third part as a count of a stack, within 0..99; `fallback` as for third_part.
int count_of(std::string_view value, int fallback);
// The category: the first three characters, or `short_value` for a value with fewer than
// `min_length` characters.
std::string category_or(std::string_view value, std::size_t min_length,
                        std::string_view short_value);
// Nearest integer, a half to the even neighbour, saturated to int.
int round_even(double v);

template <class List>
bool listed(const List& list, std::string_view value) {
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

}  // namespace game::item_fields
