// Costs of the preference store on the main thread: reads against a bare hash map, and flushes.
#include "engine/prefs/pref_store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace {

constexpr int kFlushKeys = 500;

// A temporary folder holding one preference file, removed afterwards.
class TempFile {
public:
    TempFile() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "nm-prefs-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
    }
    ~TempFile() { std::filesystem::remove_all(dir_); }
    std::filesystem::path path() const { return dir_ / "prefs.sqlite"; }

private:
    std::filesystem::path dir_;
};

std::string flush_key(int i) {
    return "Barrel (" + std::to_string(i) + ")Destroyed";
}

void BM_PrefStoreGetInt(benchmark::State& state) {
    TempFile file;
    nm::PrefStore store(file.path());
    for (int i = 0; i < 100; ++i) {
        store.set_int(flush_key(i), i);
    }
    store.set_int("patron", 30);
    const std::string key = "patron";
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.get_int(key));
    }
}
BENCHMARK(BM_PrefStoreGetInt);

void BM_BareMapFind(benchmark::State& state) {
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 100; ++i) {
        map[flush_key(i)] = i;
    }
    map["patron"] = 30;
    const std::string key = "patron";
    for (auto _ : state) {
        auto found = map.find(key);
        benchmark::DoNotOptimize(found == map.end() ? 0 : found->second);
    }
}
BENCHMARK(BM_BareMapFind);

// Main-thread cost of handing 500 dirty keys to the writer (the commit is not waited for).
void BM_Flush500(benchmark::State& state) {
    TempFile file;
    nm::PrefStore store(file.path());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.flush_and_wait();
        ++round;
        for (int i = 0; i < kFlushKeys; ++i) {
            store.set_int(flush_key(i), round);
        }
        state.ResumeTiming();
        store.flush();
    }
}
BENCHMARK(BM_Flush500)->Unit(benchmark::kMicrosecond);

// Hand-off and commit of 500 dirty keys in one transaction.
void BM_FlushAndWait500(benchmark::State& state) {
    TempFile file;
    nm::PrefStore store(file.path());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < kFlushKeys; ++i) {
            store.set_int(flush_key(i), round);
        }
        state.ResumeTiming();
        store.flush_and_wait();
    }
}
BENCHMARK(BM_FlushAndWait500)->Unit(benchmark::kMicrosecond);

// A key rewritten every frame with the value it already holds.
void BM_SetSameString(benchmark::State& state) {
    TempFile file;
    nm::PrefStore store(file.path());
    store.set_string("Language", "Eng");
    for (auto _ : state) {
        store.set_string("Language", "Eng");
    }
}
BENCHMARK(BM_SetSameString);

} // namespace

BENCHMARK_MAIN();
