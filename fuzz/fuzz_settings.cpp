// The product settings.

#include "engine/core/registry.h"
#include "fuzz/fuzz_support.h"
#include "game/state/product_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = nm::fuzz::scratch() / "settings.json";
    nm::fuzz::write_file(file, nm::fuzz::as_text(data, size));
    try {
        (void)ProductSettings::load(file).services();
    } catch (const nm::DataError&) {
        // A refusal naming the file is the sound answer to a bad file.
    }
    return 0;
}
