// The browser has no fontconfig: the page carries the two faces in its packed data.

#include "engine/ui/font.h"

namespace nm {

FontFiles system_font_files() {
    return {NM_WEB_DATA "/fonts/DejaVuSans.ttf", NM_WEB_DATA "/fonts/DejaVuSans-Bold.ttf"};
}

} // namespace nm
