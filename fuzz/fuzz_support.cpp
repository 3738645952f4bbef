/*
 * Keeps fuzzing processes apart by putting the process id in the scratch folder's name, and
 * replaces whole files for each input.
 */
#include "fuzz/fuzz_support.h"

#include <fstream>
#include <unistd.h>

namespace nm::fuzz {

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        auto d = base / ("nm_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

void write_file(const std::filesystem::path& file, std::string_view bytes) {
    // The temporary stream closes when this statement ends, so the bytes are flushed before a
    // caller reads the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace nm::fuzz
