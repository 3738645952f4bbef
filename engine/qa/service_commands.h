#pragma once
// The scenario commands that steer the desktop's platform services: video readiness and
// results, the interstitial's loaded state and completed purchases.

namespace nm {

class ScenarioRunner;

// Adds video-ready, video-result, interstitial-loaded and purchase. Each acts on the installed
// ServicesSystem and is a script error when none is installed.
void add_service_commands(ScenarioRunner& runner);

} // namespace nm
