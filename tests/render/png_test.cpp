/*
 * Checks write_png from both sides: what it writes must read back byte for byte through read_png,
 * and what it refuses must throw and leave the disk as it was. The tests share a scratch directory
 * that is made before and removed after each of them. The last test forks a child that mounts a
 * tiny disk, and learns the outcome from the child's exit code.
 */
#include "engine/render/png.h"
#include "tests/render/png_decode.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace nm {
namespace {

namespace fs = std::filesystem;

// The process id in the directory's name keeps parallel runs apart.
class Png : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("nm_png_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(Png, RoundTripsImagesOfEveryShape) {
    // 1x1, an odd width, and a tall one.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{300, 200}, std::pair{2, 90}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Neighbouring bytes differ, alpha included, so swapped channels or shifted rows show:
            // byte 0 is 0, byte 1 is 37, byte 7 is 260 cut to 4.
            rgba[i] = static_cast<std::uint8_t>((i * 37 + i / 7) & 0xff);
        }
        const fs::path file = dir_ / "round.png";
        write_png(file.string(), w, h, rgba.data());
        const Decoded d = read_png(file);
        EXPECT_EQ(d.w, w);
        EXPECT_EQ(d.h, h);
        EXPECT_EQ(d.rgba, rgba) << w << "x" << h;
    }
}

TEST_F(Png, AScreenOfFlatColoursIsStoredSmall) {
    // A phone-sized screen of bands, as menus and skies are: the file must be compressed.
    constexpr int kW = 1560;
    constexpr int kH = 720;
    std::vector<std::uint8_t> rgba(std::size_t{kW} * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Integer division turns the byte index into a pixel, a row and then a band 40 rows high:
        // row 85 is band 2, value 60. From band 9 on the value wraps, 270 becoming 14.
        const auto band = static_cast<std::uint8_t>(i / 4 / kW / 40 * 30);
        rgba[i] = band;
        rgba[i + 1] = 90;
        rgba[i + 2] = static_cast<std::uint8_t>(255 - band);
        rgba[i + 3] = 255;
    }
    const fs::path file = dir_ / "screen.png";
    write_png(file.string(), kW, kH, rgba.data());
    // The raw picture is 4,492,800 bytes, so the file has to stay under 89,856.
    EXPECT_LT(fs::file_size(file), rgba.size() / 50);
    EXPECT_EQ(read_png(file).rgba, rgba);
}

TEST_F(Png, RejectsEmptyImagesAndUnwritablePaths) {
    const std::uint8_t px[4] = {1, 2, 3, 4};
    const std::string file = (dir_ / "x.png").string();
    EXPECT_THROW(write_png(file, 0, 1, px), std::invalid_argument);
    EXPECT_THROW(write_png(file, 1, 1, nullptr), std::invalid_argument);
    EXPECT_THROW(write_png("/nonexistent-dir/x.png", 1, 1, px), std::runtime_error);
}

// A picture that fails to be written leaves the file that was there as it was: on a full disk
// (a tiny disk of the test's own, in a mount namespace of a child process: root only), and where
// the path is a fifo or a device node (one the test makes, never the machine's own).
TEST_F(Png, AFailedWriteKeepsWhatWasThere) {
    // Random bytes hardly compress, so these 262,144 cannot fit the 64k disk. The fixed seed makes
    // each run the same.
    std::vector<std::uint8_t> noise(256 * 256 * 4);
    std::mt19937 random(5);
    for (auto& byte : noise) {
        byte = static_cast<std::uint8_t>(random());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const fs::path disk = dir_ / "disk";
        fs::create_directories(disk);
        // The child's mounts are made private first, so that the tiny disk does not appear in the
        // parent's namespace. Exit code 77 tells the parent that the disk could not be had.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(77);
        }
        const fs::path shot = disk / "shot.png";
        std::ofstream(shot, std::ios::binary) << "the last picture";
        bool threw = false;
        try {
            write_png(shot.string(), 256, 256, noise.data());
        } catch (const std::runtime_error&) {
            threw = true;
        }
        std::ifstream in(shot, std::ios::binary);
        const std::string kept{std::istreambuf_iterator<char>(in), {}};
        // One entry must remain, the old picture; a second would be a leftover temporary file. The
        // child ends through _exit, so it never reaches the fixture's TearDown, which would remove
        // the directory the parent still uses.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(disk)) {
            ++files;
        }
        ::_exit(threw && kept == "the last picture" && files == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "needs root for a disk of its own";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the old picture was lost, or a temporary file left";

    const std::uint8_t px[4] = {1, 2, 3, 4};
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_THROW(write_png(fifo.string(), 1, 1, px), std::runtime_error);
    // The fifo must still be a fifo, not an ordinary file put in its place.
    EXPECT_TRUE(fs::is_fifo(fifo));
    const fs::path device = dir_ / "null";
    // Making a device node takes privilege, so these checks run only where mknod succeeds.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_THROW(write_png(device.string(), 1, 1, px), std::runtime_error);
        EXPECT_TRUE(fs::is_character_file(device));
    }
}

} // namespace
} // namespace nm
