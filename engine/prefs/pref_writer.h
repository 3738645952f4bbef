#pragma once

#include "engine/prefs/pref_db.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nm {

// The worker thread that owns the preference file: the main thread only queues batches here,
// the worker commits them and keeps a failed commit to retry with the next batch and every
// second. A failure is logged once, and so is the first save after it.
// The browser build has one thread: there a batch is committed as it is queued (to a file in
// memory, quick) and the file is then copied to the browser's persistent storage; a failed
// commit is retried with the next batch.
class PrefWriter {
public:
    // `db` is nullptr while the file cannot be written; the worker opens it when it can.
    PrefWriter(std::unique_ptr<PrefDb> db, std::filesystem::path file, PrefStore::LogFn log);
    ~PrefWriter(); // commits what is queued, then joins
    PrefWriter(const PrefWriter&) = delete;
    PrefWriter& operator=(const PrefWriter&) = delete;

    // Queues a batch (possibly empty, which only asks for a retry); returns its ticket.
    std::uint64_t submit(PrefBatch&& batch);
    // Waits until every batch up to `ticket` has been tried; true when nothing is left unsaved.
    bool wait(std::uint64_t ticket);

private:
    void save(); // worker only

    std::unique_ptr<PrefDb> db_;
    std::filesystem::path file_;
    PrefStore::LogFn log_;
    PrefChanges unsaved_;  // worker only
    bool failing_ = false; // worker only: the last try failed and was logged

#ifndef __EMSCRIPTEN__
    void run();

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    std::vector<PrefBatch> queue_;
    std::uint64_t submitted_ = 0;
    std::uint64_t done_ = 0;
    bool all_saved_ = true; // after the last try, nothing was left unsaved
    bool stopping_ = false;
    std::thread thread_;
#else
    std::uint64_t submitted_ = 0;
#endif
};

} // namespace nm
