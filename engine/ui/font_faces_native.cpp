// The desktop's fonts: fontconfig finds DejaVu Sans (package fonts-dejavu-core).

#include "engine/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nm {
namespace {

struct PatternDestroyer {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDestroyer>;

struct ConfigDestroyer {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDestroyer>;

constexpr const char* kFamily = "DejaVu Sans";

// A font can list several family names, so the index runs until fontconfig has no more. The
// comparison is exact, including case, and name points into the pattern, which keeps owning it.
bool has_family(FcPattern* match, std::string_view family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (family == reinterpret_cast<const char*>(name)) {
            return true;
        }
    }
    return false;
}

// fontconfig always offers its nearest font, so check it is really the face asked for.
std::string find_face(FcConfig* config, bool bold) {
    const std::string what = std::string("'") + kFamily + (bold ? " Bold'" : "'");
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    // The configuration's rules and then the defaults fill in the pattern; fontconfig expects both
    // steps before FcFontMatch.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config, pattern.get(), &result));
    int weight = 0;
    FcChar8* file = nullptr;
    // The null test comes first because the others read the match. With only the regular face
    // installed, a bold request gets weight 80; that is below FC_WEIGHT_BOLD (200), so the face is
    // refused instead of passing for bold.
    if (!match || !has_family(match.get(), kFamily) ||
        FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) != FcResultMatch ||
        (weight >= FC_WEIGHT_BOLD) != bold ||
        FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
        throw std::runtime_error("fontconfig finds no " + what +
                                 " font (package fonts-dejavu-core); pass the font files "
                                 "explicitly where there is no fontconfig");
    }
    // file belongs to match, so the path is copied into the returned string before match is
    // destroyed.
    return reinterpret_cast<const char*>(file);
}

} // namespace

// Loads a configuration of its own and frees it on return; the paths are copies and outlive it.
// The regular face is looked up first, so it is the one named when both are missing.
FontFiles system_font_files() {
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) {
        throw std::runtime_error("fontconfig cannot load its configuration");
    }
    return {find_face(config.get(), false), find_face(config.get(), true)};
}

} // namespace nm
