/*
 * Keeps delayed handler calls and suspended routines in one queue sorted by due time, then by a
 * sequence number that rises with each entry. The sequence number breaks ties in queueing order
 * and also tells run() whether an entry is older than the pass or the frame. A queued routine's
 * coroutine frame belongs to the queue, so each path that drops such an entry must destroy the
 * frame first.
 */
#include "engine/core/scheduler.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <vector>

namespace nm {

void Scheduler::call_later(Component& owner, const HandlerInfo& handler, double due) {
    // The handler is kept by address, so it must outlive the queued call.
    queue_.emplace(std::pair{due, next_seq_++}, Entry{&owner, &handler, {}});
}

void Scheduler::resume_later(Routine::Handle routine, double due) {
    queue_.emplace(std::pair{due, next_seq_++}, Entry{routine.promise().owner, nullptr, routine});
}

void Scheduler::run(double now) {
    // Calls queued during the pass that are already due run in it too, up to a bound, so that a
    // chain of zero-delay calls cannot hold the frame for ever; the rest wait for the next pass.
    const std::uint64_t limit = next_seq_;
    std::size_t chained = 0;
    bool capped = false;
    for (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now;) {
        const std::uint64_t seq = it->first.second;
        const bool queued_now = seq >= limit;
        // These entries are stepped over instead of ending the loop, because an older entry that
        // is due may still sit behind them.
        if ((it->second.routine && seq >= frame_start_seq_) || (queued_now && capped)) {
            ++it;
            continue;
        }
        // With a limit of 1000, the 1001st call queued during this pass trips the cap and stays
        // queued. Entries from before the pass still run after that.
        if (queued_now && ++chained > kMaxChainedCalls) {
            capped = true;
            Log::write("scheduler: more than " + std::to_string(kMaxChainedCalls) +
                       " delayed calls chained in one frame; the rest wait for the next");
            ++it;
            continue;
        }
        // The entry leaves the queue before it runs, so a callback that cancels its own owner can
        // neither invalidate the iterator in use nor destroy the routine now running.
        Entry e = it->second;
        queue_.erase(it);
        if (e.routine) {
            e.routine.resume();
            if (e.routine.done()) {
                e.routine.destroy();
            }
        } else if (Component* owner = e.owner.get(); owner != nullptr && e.handler != nullptr) {
            e.handler->call(*owner, 0);
        }
        // The callback may have changed the queue: start again from the earliest entry.
        it = queue_.begin();
    }
}

bool Scheduler::owned_by(const Entry& e, const Component& owner) {
    return e.owner.id() == owner.handle();
}

void Scheduler::discard(Entry& e) {
    // Destroying the handle frees the suspended frame and its locals. Resetting it makes a second
    // discard harmless.
    if (e.routine) {
        e.routine.destroy();
        e.routine = {};
    }
}

void Scheduler::cancel(const Component& owner) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (owned_by(it->second, owner)) {
            discard(it->second);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::cancel(const Component& owner, std::string_view handler) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        // Only delayed calls have a handler, so no routine frame needs discarding here. Every
        // queued call of that name goes, not just the first.
        if (owned_by(it->second, owner) && it->second.handler != nullptr &&
            it->second.handler->name == handler) {
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::cancel_routines(const Component& owner) {
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (owned_by(it->second, owner) && it->second.routine) {
            discard(it->second);
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Scheduler::has_call(const Component& owner, std::string_view handler) const {
    for (const auto& [key, e] : queue_) {
        // A call that is running has already left the queue, so a handler asking about itself gets
        // false unless it was queued again.
        if (owned_by(e, owner) && e.handler != nullptr && e.handler->name == handler) {
            return true;
        }
    }
    return false;
}

void Scheduler::clear() {
    for (auto& [key, e] : queue_) {
        discard(e);
    }
    queue_.clear();
}

} // namespace nm
