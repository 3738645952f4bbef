// The scene catalogue.

#include "engine/core/registry.h"
#include "engine/core/scene_catalogue.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = nm::fuzz::scratch() / "catalogue.json";
    nm::fuzz::write_file(file, nm::fuzz::as_text(data, size));
    try {
        (void)nm::SceneCatalogue::load(file);
    } catch (const nm::DataError&) {
        // A refusal naming the file is the sound answer to a bad file.
    }
    return 0;
}
