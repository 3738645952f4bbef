#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nm {

class PrefWriter;

// The path names something that is no preference file (a device, a fifo, a folder): the game
// refuses it rather than read, move or replace it.
class PrefFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The game's persistent key/value store: typed values served from memory, written behind into
// one SQLite file by a worker thread so that no frame ever waits on the disk.
class PrefStore {
public:
    enum class Type { Int, Float, String };
    struct Entry {
        Type type = Type::Int;
        int int_value = 0;
        float float_value = 0.0f;
        std::string string_value;
    };
    // Called from the main thread and from the writer thread, one call at a time.
    using LogFn = std::function<void(std::string_view line)>;

    // Opens or creates the file. A damaged or foreign file is moved aside with a log line and the
    // store starts empty; missing parent folders are created. Throws PrefFileRefused when the
    // path is not a regular file.
    explicit PrefStore(std::filesystem::path file, LogFn log = {});
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A missing key, or one holding another type, reads as 0, 0.0f or ""; so does a stored NaN
    // or infinity.
    int get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    const std::string& get_string(std::string_view key) const;

    // A write of another type replaces the key's type.
    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    // Every key is gone at once in memory and on disk at the next flush.
    void delete_all();

    // For QA tools: presence and type of a key, nullptr when missing.
    const Entry* find(std::string_view key) const;
    // Changes made since the last hand-off to the writer.
    std::size_t unflushed_count() const;

    // Hands every change to the writer without waiting for the disk.
    void flush();
    // Flushes and returns once the writer has tried to commit everything handed to it; true
    // when all of it is on disk.
    bool flush_and_wait();
    // Called once a frame: flushes once the oldest unflushed change is a second old.
    void tick(double now_seconds);

    // One line of JSON, keys sorted: {"key":{"type":"int|float|string","value":...},...}
    std::string dump_json() const;

    // The per-user preference folder of the game, followed by "prefs.sqlite".
    static std::filesystem::path default_path();
    // Deletes a store file with its journal files, so that nothing of it comes back when a
    // store is next opened there. Missing files are no error.
    static void remove_files(const std::filesystem::path& file);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    struct Slot {
        Entry entry;
        bool dirty = false;
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    // Returns the key's node, made if missing, and whether it already holds a value of `type`.
    std::pair<Map::value_type*, bool> for_write(std::string_view key, Type type);
    void mark_dirty(Map::value_type& item);
    // Queues every change for the writer; returns the writer's ticket, 0 if nothing was queued.
    std::uint64_t hand_off();
    void note_change();

    Map entries_;
    // Nodes of an unordered_map keep their address, so the dirty list can point into it.
    std::vector<Map::value_type*> dirty_;
    bool delete_all_pending_ = false;
    std::optional<double> last_tick_;
    std::optional<double> oldest_change_;
    std::unique_ptr<PrefWriter> writer_;
};

} // namespace nm
