// The store opened from bytes: the input is the file. Whatever it holds, the store opens (or
// moves it aside), serves its values, takes a write, and a second opening reads that write.

#include "engine/prefs/pref_store.h"
#include "fuzz/fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = nm::fuzz::scratch();
    std::filesystem::remove_all(dir / "store");
    std::filesystem::create_directories(dir / "store");
    const auto file = dir / "store" / "prefs.sqlite";
    nm::fuzz::write_file(file, nm::fuzz::as_text(data, size));
    {
        nm::PrefStore store(file);
        (void)store.dump_json();
        store.set_int("fuzz.written", 7);
    }
    const nm::PrefStore again(file);
    if (again.get_int("fuzz.written") != 7) {
        std::abort(); // a write was lost on a file the store accepted
    }
    return 0;
}
