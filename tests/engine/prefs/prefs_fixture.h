/*
 * Common ground for the preference tests: SetUp() makes the folder that file() points into, and
 * lines sent to logger() can be read back with log_lines().
 */
#pragma once

#include "engine/prefs/pref_store.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace nm::test {

// A fresh folder per test and a thread-safe collector for the store's log lines.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the six X in place, so it needs a writable string, which afterwards
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "nm-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path file() const { return dir_ / "prefs.sqlite"; }

    PrefStore::LogFn logger() {
        // Captures the fixture itself, so a store using this must not outlive the test.
        return [this](std::string_view line) {
            std::lock_guard lock(log_mutex_);
            log_.emplace_back(line);
        };
    }
    std::vector<std::string> log_lines() {
        std::lock_guard lock(log_mutex_);
        return log_;
    }

    std::filesystem::path dir_;

private:
    std::mutex log_mutex_;
    std::vector<std::string> log_;
};

} // namespace nm::test
