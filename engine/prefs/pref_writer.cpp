#include "engine/prefs/pref_writer.h"

#include <string>
#include <utility>

namespace nm {

PrefWriter::PrefWriter(std::unique_ptr<PrefDb> db, PrefStore::LogFn log)
    : db_(std::move(db)), log_(std::move(log)), thread_([this] { run(); }) {}

PrefWriter::~PrefWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_one();
    thread_.join();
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

void PrefWriter::wait(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [&] { return done_ >= ticket; });
}

void PrefWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        std::vector<PrefBatch> batches = std::move(queue_);
        queue_.clear();
        const std::uint64_t ticket = submitted_;
        lock.unlock();

        for (PrefBatch& batch : batches) {
            unsaved_.absorb(std::move(batch));
        }
        std::string error;
        if (!unsaved_.empty()) {
            if (db_->commit(unsaved_, error)) {
                unsaved_ = {};
            } else if (log_) {
                log_("prefs: could not save " + std::to_string(unsaved_.writes.size()) +
                     " changes to \"" + db_->file().string() + "\" (" + error +
                     "); will retry at the next flush");
            }
        }

        lock.lock();
        done_ = ticket;
        work_done_.notify_all();
    }
}

} // namespace nm
