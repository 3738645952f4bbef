#include "engine/prefs/pref_writer.h"

#include <chrono>
#include <string>
#include <utility>

namespace nm {

namespace {

// How often changes that could not be saved are tried again with nothing new queued.
constexpr std::chrono::seconds kRetryInterval{1};

} // namespace

PrefWriter::PrefWriter(std::unique_ptr<PrefDb> db, std::filesystem::path file, PrefStore::LogFn log)
    // Without a file the opening already said so: that counts as the logged failure.
    : db_(std::move(db)), file_(std::move(file)), log_(std::move(log)), failing_(db_ == nullptr),
      thread_([this] { run(); }) {}

PrefWriter::~PrefWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_one();
    thread_.join();
    // The last chance to say it: the process ends with these changes only in memory.
    if (!unsaved_.empty() && log_) {
        log_("prefs: " + std::to_string(unsaved_.writes.size() + (unsaved_.delete_all ? 1 : 0)) +
             " changes could not be saved to \"" + file_.string() + "\" and are lost");
    }
}

std::uint64_t PrefWriter::submit(PrefBatch&& batch) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
        ticket = ++submitted_;
    }
    work_ready_.notify_one();
    return ticket;
}

bool PrefWriter::wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [&] { return done_ >= ticket; });
    return all_saved_;
}

void PrefWriter::run() {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return stopping_ || !queue_.empty(); };
    for (;;) {
        if (unsaved_.empty()) {
            work_ready_.wait(lock, ready);
        } else {
            work_ready_.wait_for(lock, kRetryInterval, ready);
        }
        if (stopping_ && queue_.empty()) {
            return;
        }
        std::vector<PrefBatch> batches = std::move(queue_);
        queue_.clear();
        const std::uint64_t ticket = submitted_;
        lock.unlock();

        for (PrefBatch& batch : batches) {
            unsaved_.absorb(std::move(batch));
        }
        if (!unsaved_.empty()) {
            save();
        }

        const bool saved = unsaved_.empty();
        lock.lock();
        all_saved_ = saved;
        done_ = ticket;
        work_done_.notify_all();
    }
}

} // namespace nm
