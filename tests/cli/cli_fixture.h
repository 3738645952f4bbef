/*
 * Runs the game program in a child process for tests, with a temporary folder per test that holds
 * its store, scripts and data copies. headless() writes a script and builds the arguments, start()
 * launches the program and finish() collects its result; run() does both in one call. A test that
 * has to signal the running program calls start() and finish() itself.
 */
#pragma once
// The program started as a user starts it, each test in a folder of its own.

#include "tests/support/game_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace nm::test {

namespace fs = std::filesystem;

inline void write_file(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text has reached
    // the file before a program started next reads it. Binary mode keeps the bytes as given.
    std::ofstream(p, std::ios::binary) << text;
}

class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep tests that run at the same time in
        // separate folders.
        dir_ = fs::temp_directory_path() /
               ("nm_cli_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that was cut short may still be here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    pid_t start(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        return start_game(NM_GAME, std::move(args), env, dir_);
    }

    GameResult finish(pid_t pid) { return nm::test::finish_game(pid, dir_); }

    GameResult run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        return finish(start(std::move(args), env));
    }

    // Runs of one test share prefs.sqlite, so a later run sees what an earlier one stored. A
    // second call with the same name overwrites the script. "--headless" must stay first: tests
    // erase the first argument to get the windowed form of a run.
    std::vector<std::string> headless(const std::string& script,
                                      const std::string& name = "script.scn") {
        write_file(dir_ / name, script);
        return {"--headless", "--prefs", (dir_ / "prefs.sqlite").string(), "--script",
                (dir_ / name).string()};
    }

    // A copy of the game's data files that a test may break.
    fs::path copy_data() {
        const fs::path root = dir_ / "data";
        fs::create_directories(root);
        // Copying has no overwrite option, so a second copy_data() over an existing tree throws; a
        // test that wants a new copy removes the old one first.
        fs::copy(fs::path(NM_SOURCE_DIR) / "scenes", root / "scenes", fs::copy_options::recursive);
        fs::copy(fs::path(NM_SOURCE_DIR) / "config", root / "config", fs::copy_options::recursive);
        return root;
    }

    fs::path dir_;
};

} // namespace nm::test
