/*
 * Gives the render tests a hidden window and a few helpers for the pictures read back from it.
 * Opening the window first pins the GL driver libraries when the address sanitizer is on, then
 * picks a video driver, and turns an exception into a null result with a reason, so that suites
 * can skip instead of fail.
 */
#include "tests/render/gl_test_support.h"

#include "engine/render/png.h"

#include <cstdlib>
#include <exception>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// Mesa's drivers keep some allocations until exit and are unloaded before the leak check, which
// then cannot name them. Keep them loaded so these can be told apart from ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\nleak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\n"
           "leak:libGLESv2.so\nleak:libglapi.so\n";
}
static void pin_gl_drivers() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
        // RTLD_NODELETE keeps a library mapped until exit. The result is ignored, so a library
        // that this machine lacks is passed over.
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
}
#else
static void pin_gl_drivers() {}
#endif

namespace nm::test {

int distinct_colours(const Image& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        // Packs red, green and blue into one number, so (1, 2, 3) becomes 0x010203. Alpha is left
        // out: pixels that differ only in alpha count as one colour.
        seen.insert(std::uint32_t{img.rgba[i]} << 16 | std::uint32_t{img.rgba[i + 1]} << 8 |
                    img.rgba[i + 2]);
    }
    return static_cast<int>(seen.size());
}

std::unique_ptr<SdlWindow> open_test_window(std::string& why) {
    pin_gl_drivers();
    if (std::getenv("DISPLAY") == nullptr) {
        // The final 0 keeps a value that the caller has already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    try {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        return std::make_unique<SdlWindow>(options);
    } catch (const std::exception& e) {
        why = e.what();
        return nullptr;
    }
}

void save_picture(const std::string& name, const Image& img) {
    write_png(std::string(NM_RENDER_OUT) + "/render_" + name + ".png", img.w, img.h,
              img.rgba.data());
}

} // namespace nm::test
