#pragma once
// An item_value is "0" or a five-digit uid optionally followed by "/"-separated fields:
// uid[/first[/second[/text]]]. Every reader of the fields goes through here, so a short or
// damaged value reads the same everywhere.
#include <string>
#include <string_view>

namespace game::item_value {

// The uid: the first five characters, or the whole value when it is shorter.
std::string_view uid(std::string_view value);
// The category: the first three characters (fewer when the value is shorter).
std::string_view category(std::string_view value);
// True for 1 to 5 ASCII digits: the only uids that may enter a document query.
bool is_uid(std::string_view uid);

// Numeric field n (1 = first after the uid, 2 = second). A field that is not there reads
// `fallback`; a field that is there but empty or not a number reads 0.
int field(std::string_view value, int n, int fallback);
// The written text (third field), empty when absent.
std::string text(std::string_view value);

}  // namespace game::item_value
