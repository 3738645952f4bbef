#pragma once
// Where the renderer finds its OpenGL ES entry points: the platform that made the context
// knows how to look them up (SDL on desktop and phone).

namespace nm {

using GlProc = void (*)();

// Whether this thread has a current GL context to load from.
bool gl_context_current();
// The entry point named `name` ("glDrawArrays"), or null when the context lacks it.
GlProc gl_proc_address(const char* name);

} // namespace nm
