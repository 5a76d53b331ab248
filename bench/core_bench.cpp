// Start-up of the game core on documents of a full game's size (3,000 items, 2,000 texts):
// the manager's parse with its uid indexes and the roster build, against pugixml parsing the
// same texts bare; and the text lookups every label and line goes through, against the floor
// of a hash map lookup and a copy of the text found.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "game/core/cs_main.h"
#include "game/dialogue/cs_message.h"

namespace {

using game::cs_main;

// One item document: `count` items from `first`, each with a name, a description, a price
// and a Japanese translation, as the content pack writes them.
std::string item_document(int first, int count) {
    std::string s = "<index>\n";
    for (int i = 0; i < count; ++i) {
        const std::string uid = std::to_string(first + i);
        s += "  <item><uid>" + uid + "</uid><name>Item " + uid +
             "</name><text>The description of item " + uid +
             ", long enough to read like one.</text><price>" + std::to_string(100 + i) +
             "</price><tex>textures/items/" + uid + "</tex><ja><name>アイテム" + uid +
             "</name><text>説明 " + uid + "</text></ja></item>\n";
    }
    return s + "</index>\n";
}

// A text document with `count` keys; every fourth has a second variant and a translation.
std::string text_document(const std::string& prefix, int count, bool lines) {
    std::string s = "<index>\n";
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        s += "  <item><uid>" + key + "</uid><text>The text of " + key +
             " with [[a/b]] markup.</text>";
        if (i % 4 == 0)
            s += "<text>Another way to say " + key + ".</text><ja><text>" + key +
                 " のテキスト</text></ja>";
        if (lines && i % 3 == 0) s += "<target>chara</target><emotion>happy</emotion>";
        s += "</item>\n";
    }
    return s + "</index>\n";
}

std::string recipe_document(int count) {
    std::string s = "<index>\n";
    for (int i = 0; i < count; ++i)
        s += "  <item><uid>" + std::to_string(33000 + i) +
             "</uid><req>99801</req><req>32001</req><time>10</time></item>\n";
    return s + "</index>\n";
}

struct documents {
    std::shared_ptr<engine::text_asset> underwear, clothes, items, food, recipes, message, system,
        lang;
    std::size_t bytes = 0;
};

const documents& full_size() {
    static const documents d = [] {
        auto asset = [](std::string name, std::string text) {
            auto a = std::make_shared<engine::text_asset>();
            a->name = name;
            a->path = "xml/" + name;
            a->text = std::move(text);
            return a;
        };
        documents out;
        // 3,000 items over the four item documents.
        out.underwear = asset("underwear", item_document(10000, 300));
        out.clothes = asset("clothes", item_document(50000, 1200));
        out.items = asset("items", item_document(90000, 900));
        out.food = asset("food", item_document(30000, 600));
        out.recipes = asset("recipes", recipe_document(200));
        // 2,000 texts: interface texts and spoken lines.
        out.message = asset("message", text_document("line", 1000, true));
        out.system = asset("system", text_document("key", 1000, false));
        out.lang =
            asset("lang", "<index><item lang='en'>100%</item><item lang='ja'>25%</item></index>");
        for (const auto* a : {&out.underwear, &out.clothes, &out.items, &out.food, &out.recipes,
                              &out.message, &out.system})
            out.bytes += (*a)->text.size();
        return out;
    }();
    return d;
}

void set_documents(cs_main& m) {
    const documents& d = full_size();
    m.underwear_index = d.underwear;
    m.clothes_index = d.clothes;
    m.item_index = d.items;
    m.food_index = d.food;
    m.recipe_index = d.recipes;
    m.message_index = d.message;
    m.system_index = d.system;
    m.xml_lang = d.lang;
}

// What the manager's start-up does with the data: parse, index, roster, recipe lists, racks.
void BM_StartupParseAndRoster(benchmark::State& state) {
    engine::log::set_console(false);
    cs_main m;
    set_documents(m);
    for (auto _ : state) {
        m.f_load_xml();
        m.f_girls_clear();
        m.f_build_rbook();
        m.f_racks_clear();
        benchmark::DoNotOptimize(cs_main::recipes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(full_size().bytes));
}
BENCHMARK(BM_StartupParseAndRoster)->Unit(benchmark::kMillisecond);

// pugixml alone on the same seven texts: the floor the start-up is measured against.
void BM_BarePugixmlParse(benchmark::State& state) {
    const documents& d = full_size();
    pugi::xml_document docs[7];
    for (auto _ : state) {
        int i = 0;
        for (const auto* a :
             {&d.underwear, &d.clothes, &d.items, &d.food, &d.recipes, &d.message, &d.system}) {
            const auto& text = (*a)->text;
            benchmark::DoNotOptimize(docs[i++].load_buffer(text.data(), text.size()));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(d.bytes));
}
BENCHMARK(BM_BarePugixmlParse)->Unit(benchmark::kMillisecond);

void loaded_manager() {
    static const bool done = [] {
        cs_main m;
        set_documents(m);
        m.f_load_xml();
        return true;
    }();
    (void)done;
}

// An interface text with its markup pass, in English and in a translated language.
void BM_InterfaceTextLookup(benchmark::State& state) {
    loaded_manager();
    cs_main::sett.lang = state.range(0) ? "ja" : "en";
    const std::string key = "key" + std::to_string(500);
    for (auto _ : state) benchmark::DoNotOptimize(game::cs_message::f_gui_string(key));
    cs_main::sett.lang = "en";
}
BENCHMARK(BM_InterfaceTextLookup)->Arg(0)->Arg(1);

void BM_ItemNameLookup(benchmark::State& state) {
    loaded_manager();
    cs_main m;
    for (auto _ : state) benchmark::DoNotOptimize(m.f_item_name("50600/0/1"));
}
BENCHMARK(BM_ItemNameLookup);

// The floor for both lookups: the text of a key from a hash map of as many keys, copied out
// as the lookups hand theirs back.
void BM_HashMapLookupAndCopy(benchmark::State& state) {
    std::unordered_map<std::string, std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        const std::string key = "key" + std::to_string(i);
        texts.emplace(key, "The text of " + key + " with a markup.");
    }
    const std::string key = "key" + std::to_string(500);
    for (auto _ : state) {
        std::string copy = texts.find(key)->second;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_HashMapLookupAndCopy);

}  // namespace

BENCHMARK_MAIN();
