// A scenario script, read and checked as the game does before it starts.

#include "engine/qa/scenario.h"
#include "fuzz/fuzz_support.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(nm::fuzz::as_text(data, size))};
    try {
        (void)nm::parse_scenario(in);
    } catch (const nm::ScriptError&) {
        // A refusal naming the line is the sound answer to a bad script.
    }
    return 0;
}
