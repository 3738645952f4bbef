/*
 * Holds the process-wide pointer to the current context. ContextScope sets and clears it,
 * require() hands it out, and with none set the call ends in fail(), which logs and aborts.
 */
#include "engine/core/engine_context.h"

#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nm {

namespace {
EngineContext* g_context = nullptr;
} // namespace

EngineContext& EngineContext::require(CallSite where) {
    if (g_context == nullptr) {
        fail("no engine context (make one before the first static call)", where);
    }
    return *g_context;
}

void EngineContext::fail(std::string_view what, const CallSite& where) {
    const std::string line = std::string(where.function) + " (" + where.file + ":" +
                             std::to_string(where.line) + "): " + std::string(what);
    // Logged before abort(), so with a log file open the SIGABRT handler still writes the line
    // out.
    Log::write("fatal: " + line);
    std::fprintf(stderr, "nightmaze: %s\n", line.c_str());
    std::abort();
}

ContextScope::ContextScope(EngineContext& context, CallSite where) {
    // Scopes can't nest: the destructor clears the pointer instead of restoring an earlier one.
    if (g_context != nullptr) {
        EngineContext::fail("another engine context is current", where);
    }
    g_context = &context;
}

ContextScope::~ContextScope() {
    g_context = nullptr;
}

} // namespace nm
