/*
 * Turns text into white RGBA images through SDL_ttf. A library holds one opened font per size and
 * weight, and drawing and measuring share one render path, so both see the same line breaks and
 * alignment. A process-wide count keeps SDL_ttf running while at least one library is alive. Glyph
 * checks decode the text themselves and ask the two probe fonts opened at construction.
 */
#include "engine/ui/font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace nm {
namespace {

// Glyph availability does not depend on size; any opened size answers has_glyphs.
constexpr int kProbeSize = 16;

// TTF_Init once for all libraries alive at the same time, TTF_Quit after the last one.
class TtfUser {
public:
    // Throws before the count is raised when TTF_Init fails. The destructor of an object whose
    // constructor threw does not run, so the count stays balanced and a later library tries the
    // start again.
    TtfUser() {
        const std::lock_guard lock(mutex());
        if (users() == 0 && TTF_Init() != 0) {
            throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        }
        ++users();
    }
    ~TtfUser() {
        // The lock covers both the count and TTF_Quit, so another thread cannot start a library
        // between the two.
        const std::lock_guard lock(mutex());
        if (--users() == 0) {
            TTF_Quit();
        }
    }
    TtfUser(const TtfUser&) = delete;
    TtfUser& operator=(const TtfUser&) = delete;

private:
    // The mutex and the count are function statics, made on first use, so they are ready even for
    // a library built during static initialisation.
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static int& users() {
        static int n = 0;
        return n;
    }
};

struct FontCloser {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;

struct SurfaceFreer {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Strict UTF-8: rejects overlong forms, surrogates, values past U+10FFFF and cut sequences.
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Lead byte pattern, its payload bits, continuation bytes, smallest value allowed.
        struct Form {
            unsigned char mask, value, payload;
            int extra;
            char32_t min;
        };
        constexpr Form kForms[] = {{0x80, 0x00, 0x7F, 0, 0},
                                   {0xE0, 0xC0, 0x1F, 1, 0x80},
                                   {0xF0, 0xE0, 0x0F, 2, 0x800},
                                   {0xF8, 0xF0, 0x07, 3, 0x10000}};
        const Form* form = nullptr;
        // The masks make the patterns exclusive, so at most one form matches. A stray continuation
        // byte such as 0x80, or a lead from 0xF8 up, matches none.
        for (const Form& f : kForms) {
            if ((lead & f.mask) == f.value) {
                form = &f;
                break;
            }
        }
        // The last continuation byte sits at i + extra and has to lie inside the text: a lone 0xC3
        // at the end needs index i + 1, which equals the size, and is rejected before the loop
        // reads it.
        if (form == nullptr || i + static_cast<std::size_t>(form->extra) >= text.size()) {
            return std::nullopt;
        }
        const int extra = form->extra;
        const char32_t min = form->min;
        char32_t cp = lead & form->payload;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes
        // must reach.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

int ttf_align(Align align) {
    switch (align) {
    case Align::center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case Align::right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case Align::left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

} // namespace

struct FontLibrary::Impl {
    TtfUser ttf; // first in, last out: fonts close before TTF_Quit
    FontFiles files;
    std::map<std::pair<int, bool>, FontPtr> fonts;

    // Opening both faces now makes a bad path fail in the constructor instead of at the first text
    // drawn. If the second one throws, the members already built still close the first font and
    // release SDL_ttf.
    explicit Impl(FontFiles f) : files(std::move(f)) {
        font(kProbeSize, false);
        font(kProbeSize, true);
    }

    // Returns a font the map keeps owning, so callers must not close it. It stays valid as long as
    // this Impl.
    TTF_Font* font(int pixel_size, bool bold) {
        if (pixel_size < 1) {
            throw std::invalid_argument("font pixel size must be at least 1, not " +
                                        std::to_string(pixel_size));
        }
        FontPtr& slot = fonts[{pixel_size, bold}];
        if (!slot) {
            const std::string& path = bold ? files.bold : files.regular;
            slot.reset(TTF_OpenFont(path.c_str(), pixel_size));
            if (!slot) {
                // The lookup above inserted a null slot. Removing it keeps the rule that every
                // stored entry is an open font; slot dangles from here on and must not be used in
                // the message.
                fonts.erase({pixel_size, bold});
                throw std::runtime_error("cannot open font '" + path + "': " + TTF_GetError());
            }
        }
        return slot.get();
    }

    // SDL_ttf's wrapped renderer also breaks at '\n' when wrap_width is 0. Null for empty text.
    SurfacePtr render(std::string_view utf8, int pixel_size, bool bold, int wrap_width,
                      Align align) {
        TTF_Font* f = font(pixel_size, bold);
        // Alignment is a setting of the cached font, shared by all texts of this size and weight,
        // so it has to be set before each render or the previous text's alignment would carry
        // over.
        TTF_SetFontWrappedAlign(f, ttf_align(align));
        // A string_view need not end in a zero byte, which the C call relies on, hence the copy.
        // Text after an embedded zero byte is not drawn.
        const std::string text(utf8);
        const SDL_Color white{255, 255, 255, 255};
        // A negative width would turn into a huge one when cast to Uint32, so it is raised to 0
        // first, which means no wrapping.
        SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(
            f, text.c_str(), white, static_cast<Uint32>(std::max(wrap_width, 0))));
        // rasterize reads 32-bit pixels with alpha in the top byte, so other formats are
        // converted. The conversion finishes before reset frees the old surface; if it fails, the
        // result is null.
        if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        return surface;
    }
};

FontLibrary::FontLibrary() : FontLibrary(system_font_files()) {}

FontLibrary::FontLibrary(FontFiles files) : impl_(std::make_unique<Impl>(std::move(files))) {}

FontLibrary::~FontLibrary() = default;

const FontFiles& FontLibrary::files() const {
    return impl_->files;
}

RgbaImage FontLibrary::rasterize(std::string_view utf8, int pixel_size, bool bold, int wrap_width,
                                 Align align) {
    const SurfacePtr surface = impl_->render(utf8, pixel_size, bold, wrap_width, align);
    RgbaImage image;
    // A null surface, from empty text or a failed render, gives an image of size 0x0 with no
    // pixels.
    if (!surface || surface->w == 0 || surface->h == 0) {
        return image;
    }
    image.width = surface->w;
    image.height = surface->h;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    SDL_LockSurface(surface.get());
    // Rows are `pitch` bytes apart in the surface but packed tightly in the image.
    auto* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
        // 32-bit pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < image.width; ++x) {
            // The colour is constant because the text is rendered in white; only coverage varies.
            // A pixel 0x80FFFFFF gives alpha 128.
            out[0] = out[1] = out[2] = 255;
            out[3] = static_cast<std::uint8_t>(row[x] >> 24);
            out += 4;
        }
    }
    SDL_UnlockSurface(surface.get());
    return image;
}

// Renders the text in full and keeps only its size, so a call costs nearly as much as rasterize.
// Callers that ask repeatedly should keep the answer.
glm::ivec2 FontLibrary::measure(std::string_view utf8, int pixel_size, bool bold, int wrap_width,
                                Align align) {
    const SurfacePtr surface = impl_->render(utf8, pixel_size, bold, wrap_width, align);
    return surface ? glm::ivec2(surface->w, surface->h) : glm::ivec2(0, 0);
}

bool FontLibrary::has_glyphs(std::string_view utf8) {
    const auto codepoints = decode_utf8(utf8);
    if (!codepoints) {
        return false;
    }
    // The constructor already opened both of these, so no file is read here. Empty text passes the
    // loop untouched and counts as drawable.
    TTF_Font* regular = impl_->font(kProbeSize, false);
    TTF_Font* bold = impl_->font(kProbeSize, true);
    for (char32_t cp : *codepoints) {
        if (cp == U'\n' || cp == U'\r' || cp == U'\t') {
            continue;
        }
        if (TTF_GlyphIsProvided32(regular, cp) == 0 || TTF_GlyphIsProvided32(bold, cp) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace nm
