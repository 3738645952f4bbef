/*
 * Makes a window and its OpenGL ES context, starting SDL video first and making the context
 * current near the end. Construction tries up to two multisampling settings and keeps the first
 * that yields both a window and a context. A constructor that throws never reaches the destructor,
 * so the failure paths clean up by hand.
 */
#include "engine/platform/sdl_window.h"

#include <SDL.h>
#include <stdexcept>

namespace nm {

namespace {

// SDL reads these when the window and context are created, so they must be set before each
// attempt; the reset drops whatever was set earlier.
void set_context_attributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

} // namespace

SdlWindow::SdlWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    // Multisampling is a nicety: try it first, then settle for a plain back buffer.
    std::string reason;
    // With msaa the tries are 4 samples, then 0. Without it both entries are 0, and the check at
    // the loop's end stops after the first.
    for (int samples : {options.msaa ? 4 : 0, 0}) {
        set_context_attributes(samples);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (window_ != nullptr) {
            context_ = SDL_GL_CreateContext(window_);
            if (context_ != nullptr) {
                samples_ = samples;
                break;
            }
            // The error text is taken before SDL_DestroyWindow, which could replace it.
            reason = SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        } else {
            reason = SDL_GetError();
        }
        if (samples == 0) {
            break;
        }
    }
    if (context_ == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot create an OpenGL ES 3.0 window (video driver '" +
                                 std::string(SDL_GetCurrentVideoDriver() != nullptr
                                                 ? SDL_GetCurrentVideoDriver()
                                                 : "none") +
                                 "'): " + reason);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Not every driver can sync to the display; a failed request leaves it free-running.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

// Runs in reverse order of creation: the context needs its window, and both need video.
SdlWindow::~SdlWindow() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    // FULLSCREEN_DESKTOP covers the desktop at its own resolution without switching the display
    // mode.
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::drawable_size(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace nm
