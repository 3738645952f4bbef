#pragma once

#include <string>

struct SDL_Window;

namespace nm {

// Settings for the game window; the defaults are a phone held in landscape.
struct WindowOptions {
    int width = 1560;
    int height = 720;
    std::string title = "Night Maze";
    bool hidden = false;
    bool vsync = true;
    bool msaa = true;
};

// The SDL2 window with its OpenGL ES 3.0 context; owns SDL's video subsystem while it lives.
// Throws std::runtime_error with SDL's reason when no window or GL context can be made.
class SdlWindow {
public:
    explicit SdlWindow(const WindowOptions& options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void toggle_fullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Size of the GL back buffer in pixels (differs from the window size on high-density screens).
    void drawable_size(int& w, int& h) const;
    void swap();
    // Samples per pixel actually obtained (0 when multisampling was not available).
    int msaa_samples() const { return samples_; }
    SDL_Window* native() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    int samples_ = 0;
};

} // namespace nm
