#pragma once
// The screen's orientation. Phones are turned to landscape-left; desktop windows are already
// landscape, so there the request is only recorded.

namespace nm {

enum class Orientation { LandscapeLeft };

struct Screen {
    static void set_orientation(Orientation o);
};

} // namespace nm
