// Saving and loading a full slot (every rack filled, long lists) as the save buttons do, and
// how much of each is the key derivation that every cipher call repeats.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/data/data_folder.h"
#include "engine/data/device_id.h"
#include "game/core/aes.h"
#include "game/core/cs_main.h"
#include "game/core/cs_save.h"
#include "game/core/save_cipher.h"

namespace {

using game::cs_main;

// Fills the game's global storage, player and girls with long lists, then times a whole save, a
// whole load, the key derivation and the building of the save text. The data folder is pointed at
// a temporary directory before anything is saved there, and the destructor deletes that directory.
// The benchmarks that need the data call slot() first and share one instance.
struct full_slot {
    full_slot() {
        engine::log::set_console(false);
        dir = std::filesystem::temp_directory_path() / "tuzk_save_bench";
        std::filesystem::create_directories(dir);
        engine::data_folder::set_root(dir);
        engine::set_device_id_for_tests("0f1e2d3c-4b5a-4697-a8b9-c0d1e2f30415");
        for (auto& rack : cs_main::storage.racks)
            for (std::size_t i = 0; i < rack.items.size(); ++i) {
                // Each entry differs by its index: i = 3 gives "94003/100/3".
                std::string v = std::to_string(94000 + i);
                v += "/100/";
                v += std::to_string(i);
                rack.items[i] = std::move(v);
            }
        for (auto& slot : cs_main::storage.inventory) slot = "30001/80/2";
        for (int i = 0; i < 200; ++i) cs_main::player.exp1.push_back(std::to_string(50000 + i));
        for (auto& g : cs_main::girls) {
            g.name = "Girl";
            g.likes.assign(20, "flowers");
            g.topics.assign(20, "music");
            g.remfood.assign(5, "30002");
        }
    }
    ~full_slot() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Built on the first call and destroyed at program exit, so any benchmark can run alone. A second
// full_slot would append another 200 entries to exp1.
full_slot& slot() {
    static full_slot s;
    return s;
}

void BM_SaveFullSlot(benchmark::State& state) {
    slot();
    game::cs_save save;
    for (auto _ : state) save.f_save_game(1);
    state.counters["plain_bytes"] = static_cast<double>(game::cs_save::save_text().size());
}
BENCHMARK(BM_SaveFullSlot)->Unit(benchmark::kMillisecond);

void BM_LoadFullSlot(benchmark::State& state) {
    slot();
    game::cs_save save;
    // Saves once outside the timed loop, so that the load does not depend on the save benchmark
    // having run.
    save.f_save_game(1);
    for (auto _ : state) benchmark::DoNotOptimize(save.f_load_game(1));
}
BENCHMARK(BM_LoadFullSlot)->Unit(benchmark::kMillisecond);

// Once per save and once per load.
void BM_KeyDerivation(benchmark::State& state) {
    // Fetched once before the loop, which leaves its cost out of the timing.
    const std::string password = game::cs_save::password();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Common::Cryptography::AES::DeriveKey(password, game::save_cipher::salt()));
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

// Times the text alone; set beside the full save, it shows how little or how much of that cost is
// formatting.
void BM_SaveTextOnly(benchmark::State& state) {
    slot();
    for (auto _ : state) benchmark::DoNotOptimize(game::cs_save::save_text());
}
BENCHMARK(BM_SaveTextOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
