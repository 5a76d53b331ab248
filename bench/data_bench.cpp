// Text lookups by uid, as the game does for every label it shows, and save records through
// JSON text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/data/json_record.h"
#include "engine/data/xml.h"

namespace {

// Uids run from label_0 to label_(n-1), one per element, so a lookup of any number below n finds
// exactly one text.
std::string texts_document(int n) {
    std::string s = "<texts>";
    for (int i = 0; i < n; ++i)
        s += "<t uid=\"label_" + std::to_string(i) + "\">Text number " + std::to_string(i) + "</t>";
    return s + "</texts>";
}

// The uid sought sits in the middle: with 10 texts it is label_5, with 1000 it is label_500. The
// document is built and parsed before the loop, outside the timing.
void BM_XpathLookupCached(benchmark::State& state) {
    pugi::xml_document doc;
    engine::xml::load(doc, texts_document(static_cast<int>(state.range(0))));
    const std::string uid = "label_" + std::to_string(state.range(0) / 2);
    for (auto _ : state) {
        // The uid goes in as a variable, so the query text stays the same whichever label is
        // sought.
        pugi::xml_node n = engine::xml::select_node(doc, "/texts/t[@uid=$uid]", {{"uid", uid}});
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_XpathLookupCached)->Arg(10)->Arg(1000);

// The same lookup compiling the query every time, for comparison.
void BM_XpathLookupCompiledEachTime(benchmark::State& state) {
    pugi::xml_document doc;
    engine::xml::load(doc, texts_document(static_cast<int>(state.range(0))));
    const std::string uid = "label_" + std::to_string(state.range(0) / 2);
    for (auto _ : state) {
        // The variable must be set before the query is compiled, since pugixml rejects an
        // undeclared name, and the set must outlive the query that refers to it.
        pugi::xpath_variable_set vars;
        vars.set("uid", uid.c_str());
        pugi::xpath_query q("/texts/t[@uid=$uid]", &vars);
        benchmark::DoNotOptimize(q.evaluate_node(doc));
    }
}
BENCHMARK(BM_XpathLookupCompiledEachTime)->Arg(10)->Arg(1000);

struct record {
    int mode = 2;
    std::string gfref = "Aoi";
    float money = 1234.5f;
    std::vector<float> scores = std::vector<float>(64, 0.1f);
    std::vector<std::string> flags = std::vector<std::string>(32, "flag_name");
    // Names each member with its key for a visitor; a new member has to be added here to be
    // visited.
    template <class V>
    void fields(V& v) {
        v("mode", mode);
        v("gfref", gfref);
        v("money", money);
        v("scores", scores);
        v("flags", flags);
    }
};

void BM_RecordToText(benchmark::State& state) {
    const record r;
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::to_text(r));
}
BENCHMARK(BM_RecordToText);

void BM_RecordFromText(benchmark::State& state) {
    const std::string text = engine::json::to_text(record{});
    for (auto _ : state) {
        // A fresh record each time, so building its default 64 scores and 32 flags is part of the
        // measured cost.
        record r;
        benchmark::DoNotOptimize(engine::json::from_text(text, r));
    }
}
BENCHMARK(BM_RecordFromText);

}  // namespace

BENCHMARK_MAIN();
