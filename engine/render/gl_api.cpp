#include "engine/render/gl_api.h"

#include "engine/platform/gl_loader.h"

#include <stdexcept>
#include <string>

namespace nm {

void Gl::load() {
    if (!gl_context_current()) {
        throw std::runtime_error(
            "renderer: no current OpenGL ES context (create the window first)");
    }
// `name` is the function pointer's own name, a declarator that cannot be parenthesised.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define NM_GL_LOAD(upper, name)                                                                    \
    name = reinterpret_cast<PFNGL##upper##PROC>(gl_proc_address("gl" #name));                      \
    if (name == nullptr) {                                                                         \
        throw std::runtime_error("renderer: OpenGL ES lacks gl" #name);                            \
    }
    // NOLINTEND(bugprone-macro-parentheses)
    NM_GL_FUNCTIONS(NM_GL_LOAD)
#undef NM_GL_LOAD
}

} // namespace nm
