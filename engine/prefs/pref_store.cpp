#include "engine/prefs/pref_store.h"

#include "engine/prefs/pref_db.h"
#include "engine/prefs/pref_writer.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

namespace nm {

namespace {

const std::string kEmpty;

// The oldest unflushed change may wait this long before tick() hands it to the writer.
constexpr double kFlushDelaySeconds = 1.0;

// The shortest decimal that reads back as the same float, so the dump shows 0.1 and not
// 0.100000001490116.
double shortest_double(float value) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

} // namespace

PrefStore::PrefStore(std::filesystem::path file, LogFn log) {
    std::error_code error;
    file = std::filesystem::absolute(file, error); // a leading "/" keeps SQLite off URI parsing
    if (!file.parent_path().empty()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error && log) {
            log("prefs: cannot create folder \"" + file.parent_path().string() + "\" (" +
                error.message() + ")");
        }
    }
    std::vector<std::pair<std::string, Entry>> loaded;
    auto db = PrefDb::open(file, log, loaded);
    entries_.reserve(loaded.size());
    for (auto& [key, entry] : loaded) {
        entries_.insert_or_assign(std::move(key), Slot{std::move(entry)});
    }
    writer_ = std::make_unique<PrefWriter>(std::move(db), file, std::move(log));
}

PrefStore::~PrefStore() {
    flush_and_wait();
}

const PrefStore::Entry* PrefStore::find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second.entry;
}

int PrefStore::get_int(std::string_view key) const {
    const Entry* entry = find(key);
    return entry != nullptr && entry->type == Type::Int ? entry->int_value : 0;
}

float PrefStore::get_float(std::string_view key) const {
    const Entry* entry = find(key);
    // A NaN or an infinity is no value the game stores on purpose: it reads as a missing key.
    return entry != nullptr && entry->type == Type::Float && std::isfinite(entry->float_value)
               ? entry->float_value
               : 0.0f;
}

const std::string& PrefStore::get_string(std::string_view key) const {
    const Entry* entry = find(key);
    return entry != nullptr && entry->type == Type::String ? entry->string_value : kEmpty;
}

std::pair<PrefStore::Map::value_type*, bool> PrefStore::for_write(std::string_view key, Type type) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        return {&*found, found->second.entry.type == type};
    }
    return {&*entries_.emplace(std::string(key), Slot{Entry{type, 0, 0.0f, {}}}).first, false};
}

// Rewriting a key with the value it holds marks nothing: several keys are written every frame.
void PrefStore::set_int(std::string_view key, int value) {
    auto [item, same_type] = for_write(key, Type::Int);
    if (same_type && item->second.entry.int_value == value) {
        return;
    }
    item->second.entry = Entry{Type::Int, value, 0.0f, {}};
    mark_dirty(*item);
}

void PrefStore::set_float(std::string_view key, float value) {
    auto [item, same_type] = for_write(key, Type::Float);
    // Compared bit for bit so that -0.0 replaces 0.0 and a NaN write is not lost.
    if (same_type && std::bit_cast<std::uint32_t>(item->second.entry.float_value) ==
                         std::bit_cast<std::uint32_t>(value)) {
        return;
    }
    item->second.entry = Entry{Type::Float, 0, value, {}};
    mark_dirty(*item);
}

void PrefStore::set_string(std::string_view key, std::string_view value) {
    auto [item, same_type] = for_write(key, Type::String);
    Entry& entry = item->second.entry;
    if (same_type && entry.string_value == value) {
        return;
    }
    entry.type = Type::String;
    entry.int_value = 0;
    entry.float_value = 0.0f;
    entry.string_value.assign(value);
    mark_dirty(*item);
}

void PrefStore::delete_all() {
    entries_.clear();
    dirty_.clear();
    delete_all_pending_ = true;
    note_change();
}

void PrefStore::mark_dirty(Map::value_type& item) {
    if (!item.second.dirty) {
        item.second.dirty = true;
        dirty_.push_back(&item);
    }
    note_change();
}

void PrefStore::note_change() {
    if (!oldest_change_) {
        // The change happened after the last tick; before the first tick, that tick dates it.
        oldest_change_ = last_tick_;
    }
}

std::size_t PrefStore::unflushed_count() const {
    return dirty_.size() + (delete_all_pending_ ? 1 : 0);
}

void PrefStore::flush() {
    hand_off();
}

std::uint64_t PrefStore::hand_off() {
    if (unflushed_count() == 0) {
        return 0;
    }
    PrefBatch batch;
    batch.delete_all = delete_all_pending_;
    batch.writes.reserve(dirty_.size());
    for (Map::value_type* item : dirty_) {
        batch.writes.emplace_back(item->first, item->second.entry);
        item->second.dirty = false;
    }
    dirty_.clear();
    delete_all_pending_ = false;
    oldest_change_.reset();
    return writer_ ? writer_->submit(std::move(batch)) : 0;
}

bool PrefStore::flush_and_wait() {
    std::uint64_t ticket = hand_off();
    if (!writer_) {
        return false;
    }
    // With nothing new, an empty batch still gets a failed commit retried.
    return writer_->wait(ticket != 0 ? ticket : writer_->submit({}));
}

void PrefStore::tick(double now_seconds) {
    last_tick_ = now_seconds;
    if (unflushed_count() == 0) {
        return;
    }
    if (!oldest_change_) {
        oldest_change_ = now_seconds;
    }
    if (now_seconds - *oldest_change_ >= kFlushDelaySeconds) {
        flush();
    }
}

std::string PrefStore::dump_json() const {
    nlohmann::json root = nlohmann::json::object(); // std::map underneath: keys come out sorted
    for (const auto& [key, slot] : entries_) {
        const Entry& entry = slot.entry;
        switch (entry.type) {
        case Type::Int:
            root[key] = {{"type", "int"}, {"value", entry.int_value}};
            break;
        case Type::Float:
            root[key] = {{"type", "float"}, {"value", shortest_double(entry.float_value)}};
            break;
        case Type::String:
            root[key] = {{"type", "string"}, {"value", entry.string_value}};
            break;
        }
    }
    return root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PrefStore::remove_files(const std::filesystem::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix, ec);
    }
}

// The folder SDL_GetPrefPath("nightmaze", "NightMaze") names on desktop Linux, worked out here so
// that this layer stays free of SDL.
std::filesystem::path PrefStore::default_path() {
    std::filesystem::path base;
    if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home) {
        base = data_home;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "nightmaze" / "NightMaze" / "prefs.sqlite";
}

} // namespace nm
