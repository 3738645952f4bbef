/*
 * Asks SDL for the calling thread's GL context and for entry points by name.
 */
#include "engine/platform/gl_loader.h"

#include <SDL.h>

namespace nm {

bool gl_context_current() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

GlProc gl_proc_address(const char* name) {
    return reinterpret_cast<GlProc>(SDL_GL_GetProcAddress(name));
}

} // namespace nm
