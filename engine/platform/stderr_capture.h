#pragma once
// Holds what the process writes to its standard error while it lives, for libraries that talk
// there on their own (ALSA prints its failures to find a sound card): the caller decides where
// the lines go, and the player sees none of them.

#include <string>
#include <vector>

namespace nm {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns the lines written meanwhile; later calls return
    // nothing. Without a file to capture into, standard error is left alone.
    std::vector<std::string> finish();

private:
    int saved_ = -1;
    int file_ = -1;
};

} // namespace nm
