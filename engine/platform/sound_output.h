#pragma once

namespace nm {

// The sound the platform gives: none (headless: nothing is mixed, a play is only recorded) or
// the system's sound device (which may still turn out to be missing: then the game plays silent).
enum class SoundOutput { None, Device };

} // namespace nm
