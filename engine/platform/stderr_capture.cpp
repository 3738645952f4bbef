/*
 * Redirects the standard error descriptor into an unnamed temporary file and later reads it back
 * as lines. Working on the descriptor also catches libraries that write there directly.
 */
#include "engine/platform/stderr_capture.h"

#include <array>
#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace nm {

StderrCapture::StderrCapture() {
    // Text buffered earlier belongs to the real standard error, so it goes out before the switch.
    std::fflush(stderr);
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        return;
    }
    file_ = dup(fileno(file));
    std::fclose(file); // the duplicate keeps the unnamed file alive
    saved_ = dup(STDERR_FILENO);
    if (file_ < 0 || saved_ < 0 || dup2(file_, STDERR_FILENO) < 0) {
        // finish also undoes a half-made setup, since it skips descriptors still at -1.
        finish();
    }
}

StderrCapture::~StderrCapture() {
    finish();
}

std::vector<std::string> StderrCapture::finish() {
    std::vector<std::string> lines;
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    if (file_ < 0) {
        return lines;
    }
    std::string text;
    std::array<char, 4096> buffer{};
    // The duplicated descriptors share one offset, which the writes moved to the end, so reading
    // must start over from 0.
    lseek(file_, 0, SEEK_SET);
    for (ssize_t n = 0; (n = read(file_, buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(file_);
    file_ = -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace nm
