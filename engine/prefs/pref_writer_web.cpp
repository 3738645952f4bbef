#include "engine/prefs/pref_writer.h"

#include <emscripten.h>
#include <utility>

namespace nm {

PrefWriter::PrefWriter(std::unique_ptr<PrefDb> db, std::filesystem::path file, PrefStore::LogFn log)
    // Without a file the opening already said so: that counts as the logged failure.
    : db_(std::move(db)), file_(std::move(file)), log_(std::move(log)), failing_(db_ == nullptr) {}

PrefWriter::~PrefWriter() = default;

std::uint64_t PrefWriter::submit(PrefBatch&& batch) {
    unsaved_.absorb(std::move(batch));
    if (!unsaved_.empty()) {
        save();
        if (unsaved_.empty()) {
            // The page copies the committed file into the browser's storage (IndexedDB).
            EM_ASM({
                if (Module.nmPersist) {
                    Module.nmPersist();
                }
            });
        }
    }
    return ++submitted_;
}

// Every batch was tried as it came.
bool PrefWriter::wait(std::uint64_t /*ticket*/) {
    return unsaved_.empty();
}

} // namespace nm
