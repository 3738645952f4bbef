// Where the game finds its data: NIGHTMAZE_DATA when set, else beside the program as installed
// (../share/nightmaze) or as the build folder has it (the nightmaze-data link), else a message
// naming every place it looked. Never a folder of the machine it was built on.

#include "engine/app/data_folder.h"
#include "engine/core/registry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace nm {
namespace {

class DataFolderTest : public ::testing::Test {
protected:
    DataFolderTest()
        : dir_(fs::temp_directory_path() / ("nm_data_folder_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~DataFolderTest() override { fs::remove_all(dir_); }

    // A data folder: what the game looks for in it is its scene catalogue.
    fs::path data(const fs::path& at) {
        fs::create_directories(at / "scenes");
        std::ofstream(at / "scenes" / "catalogue.json") << "{}";
        return at;
    }

    fs::path dir_;
};

TEST_F(DataFolderTest, FoundBesideTheProgramOrWhereTheVariableSays) {
    // An installed game, and a build folder whose link points at a checkout elsewhere.
    data(dir_ / "usr" / "share" / "nightmaze");
    fs::create_directories(dir_ / "usr" / "bin");
    const fs::path checkout = data(dir_ / "checkout");
    fs::create_directories(dir_ / "build");
    fs::create_directory_symlink(checkout, dir_ / "build" / "nightmaze-data");
    // Both at once: the installed layout wins over a link left beside the program.
    data(dir_ / "both" / "share" / "nightmaze");
    fs::create_directories(dir_ / "both" / "bin");
    fs::create_directory_symlink(checkout, dir_ / "both" / "bin" / "nightmaze-data");
    const fs::path copy = dir_ / "copy";

    struct Case {
        const char* what;
        fs::path program;
        const char* variable;
        fs::path expected;
    };
    const std::vector<Case> cases{
        {"installed", dir_ / "usr" / "bin", nullptr, dir_ / "usr" / "share" / "nightmaze"},
        {"installed, empty variable", dir_ / "usr" / "bin", "",
         dir_ / "usr" / "share" / "nightmaze"},
        {"build folder", dir_ / "build", nullptr, dir_ / "build" / "nightmaze-data"},
        {"both beside it", dir_ / "both" / "bin", nullptr, dir_ / "both" / "share" / "nightmaze"},
        {"variable over installed", dir_ / "usr" / "bin", copy.c_str(), copy},
        {"variable, no program folder", fs::path(), copy.c_str(), copy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_data_folder(c.program, c.variable), c.expected) << c.what;
    }
}

TEST_F(DataFolderTest, NoneFoundNamesWhereItLookedAndTheVariable) {
    // A program folder beside a share/ that holds another game's data, and a link to nowhere.
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "share" / "nightmaze" / "config");
    fs::create_directory_symlink(dir_ / "gone", dir_ / "bin" / "nightmaze-data");
    for (const char* variable : {static_cast<const char*>(nullptr), ""}) {
        try {
            (void)find_data_folder(dir_ / "bin", variable);
            ADD_FAILURE() << "found data where there is none";
        } catch (const DataError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find((dir_ / "share" / "nightmaze").string()), std::string::npos) << m;
            EXPECT_NE(m.find((dir_ / "bin" / "nightmaze-data").string()), std::string::npos) << m;
            EXPECT_NE(m.find("NIGHTMAZE_DATA"), std::string::npos) << m;
        }
    }
    EXPECT_THROW((void)find_data_folder(fs::path(), nullptr), DataError);
}

} // namespace
} // namespace nm
