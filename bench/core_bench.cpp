// The frame loop's own cost: one frame with many behaviours that do nothing.

#include "engine/core/runtime.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// A behaviour with an empty update, so only the loop's bookkeeping is measured.
class Idle : public nm::Behaviour {
public:
    void update() override {}
};

void frame_with_idle_behaviours(benchmark::State& state) {
    nm::EngineContext context;
    const nm::ContextScope current(context);
    nm::Runtime rt{nm::SceneCatalogue{}};
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        rt.scene().create_object("Idle" + std::to_string(i)).add_component<Idle>();
    }
    rt.frame(1.0 / 60.0); // awake and start happen once, outside the measurement
    for (auto _ : state) {
        rt.frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(frame_with_idle_behaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
