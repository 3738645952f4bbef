// The least a windowed start can do, for bench/first_frame.sh to hold the game's start against:
// SDL's video, a window the game's size with the game's OpenGL ES 3.0 context (4x multisampled
// when it can be), one cleared frame shown, and out.
#include <SDL.h>
#include <SDL_opengles2.h>
#include <cstdio>
#include <initializer_list>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "hello_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    for (int samples : {4, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow("hello", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1560,
                                  720, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
        context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
        if (context != nullptr) {
            break;
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
    }
    if (context == nullptr) {
        std::fprintf(stderr, "hello_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
