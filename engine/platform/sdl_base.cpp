/*
 * Wraps SDL's high-resolution counter and folder lookups; a folder SDL cannot name comes back as
 * an empty path.
 */
#include "engine/platform/sdl_base.h"

#include <SDL.h>

namespace nm {

double SdlBase::now() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

// Waits whole milliseconds only: 0.0167 s left asks for 16 ms, and a deadline already past returns
// at once.
void SdlBase::sleep_until(double deadline) {
    const double left = deadline - now();
    if (left > 0.0) {
        SDL_Delay(static_cast<Uint32>(left * 1000.0));
    }
}

std::filesystem::path SdlBase::preference_folder() const {
    std::filesystem::path p;
    if (char* dir = SDL_GetPrefPath("nightmaze", "NightMaze")) {
        p = dir;
        // SDL allocated the string, so it is freed once copied.
        SDL_free(dir);
    }
    return p;
}

std::filesystem::path SdlBase::program_folder() const {
    std::filesystem::path p;
    if (char* base = SDL_GetBasePath()) {
        p = base;
        SDL_free(base);
    }
    return p;
}

} // namespace nm
