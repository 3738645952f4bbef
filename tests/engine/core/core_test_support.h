#pragma once
// Shared pieces of the core tests: a journal of hook calls and scene files in a scratch folder.

#include "engine/core/runtime.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace nm::test {

// Hooks append "label.hook" here; each test clears it first.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// A scratch folder for scene files, removed with the fixture.
class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Parameterised test names hold '/', which must not make sub-folders.
        std::string leaf = "nm_core_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                           "_" + info->name();
        for (char& c : leaf) {
            if (c == '/') {
                c = '_';
            }
        }
        dir_ = std::filesystem::temp_directory_path() / leaf;
        std::filesystem::create_directories(dir_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path write(const std::string& name, const std::string& text) const {
        const auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
        return path;
    }

    // A catalogue of scenes numbered from 0, each written from its JSON text.
    SceneCatalogue catalogue(const std::vector<std::string>& scenes) const {
        SceneCatalogue cat;
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            const std::string name = "scene" + std::to_string(i);
            cat.add({static_cast<int>(i), name, write(name + ".json", scenes[i])});
        }
        return cat;
    }

private:
    std::filesystem::path dir_;
};

} // namespace nm::test
