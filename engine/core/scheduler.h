#pragma once
// Delayed calls and routine waits in one queue ordered by due time (scaled seconds), serviced
// once a frame after the updates and cancelled with their owner.

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace nm {

class Component;
struct HandlerInfo;

class Scheduler {
public:
    // Delayed calls that one pass runs beyond those queued before it.
    static constexpr std::size_t kMaxChainedCalls = 1000;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler() { clear(); }

    void call_later(Component& owner, const HandlerInfo& handler, double due);
    void resume_later(Routine::Handle routine, double due);
    // Marks the start of a frame: routines suspended from here on resume in a later frame.
    void begin_frame() { frame_start_seq_ = next_seq_; }
    // Runs everything due at `now`: calls queued before or during this pass (see
    // kMaxChainedCalls), routines suspended before the frame began.
    void run(double now);
    void cancel(const Component& owner);
    void cancel(const Component& owner, std::string_view handler);
    void cancel_routines(const Component& owner);
    bool has_call(const Component& owner, std::string_view handler) const;
    void clear();
    std::size_t size() const { return queue_.size(); }

private:
    struct Entry {
        // Cancelled with its owner; the handle makes a call whose owner is gone a no-op anyway.
        Ref<Component> owner;
        const HandlerInfo* handler = nullptr;
        Routine::Handle routine;
    };
    static void discard(Entry& e);
    static bool owned_by(const Entry& e, const Component& owner);

    std::multimap<std::pair<double, std::uint64_t>, Entry> queue_;
    std::uint64_t next_seq_ = 0;
    std::uint64_t frame_start_seq_ = 0;
};

} // namespace nm
