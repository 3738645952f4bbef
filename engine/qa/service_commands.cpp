/*
 * Registers handlers that set the state of the current platform services, so a script decides what
 * ads and purchases report to the game. The services are looked up when a command runs, not when
 * it is registered, so registration does not need them installed. A handler returns silently on
 * success and throws a ScriptError with the command's line when it cannot act. No handler here
 * runs a frame.
 */
#include "engine/qa/service_commands.h"

#include "engine/core/json_file.h"
#include "engine/qa/scenario.h"
#include "engine/services/services.h"

namespace nm {

namespace {

ServicesSystem& services(const ScenarioCommand& c) {
    ServicesSystem* s = ServicesSystem::current();
    if (s == nullptr) {
        throw ScriptError(c.line, c.words[0] + ": no platform services in this run");
    }
    return *s;
}

// The words were checked when the script was read: "true" or "false", and a known result.
bool truth(const std::string& w) {
    return w == "true";
}

ShowResult result(const std::string& w) {
    // Any word other than skipped or failed gives Finished, so a further result word needs its own
    // case here.
    if (w == "skipped") {
        return ShowResult::Skipped;
    }
    return w == "failed" ? ShowResult::Failed : ShowResult::Finished;
}

} // namespace

void add_service_commands(ScenarioRunner& runner) {
    runner.add_extension("video-ready", [](const ScenarioCommand& c) {
        DesktopVideoAds& videos = services(c).videos();
        // Checked first, so a misspelt placement stops the script before any readiness is set.
        if (!videos.knows(c.words[1])) {
            throw ScriptError(c.line, "video-ready: no placement " + text_excerpt(c.words[1]));
        }
        videos.set_ready(c.words[1], truth(c.words[2]));
    });
    runner.add_extension("video-result", [](const ScenarioCommand& c) {
        services(c).videos().set_next_result(result(c.words[1]));
    });
    runner.add_extension("interstitial-loaded", [](const ScenarioCommand& c) {
        if (!services(c).ads().set_current_loaded(truth(c.words[1]))) {
            throw ScriptError(c.line, "interstitial-loaded: no interstitial has been created");
        }
    });
    runner.add_extension(
        "purchase", [](const ScenarioCommand& c) { services(c).purchases().complete(c.words[1]); });
    // hold: sheets wait for an answer, as in a window; buy, cancel: press that on the sheet.
    runner.add_extension("purchase-sheet", [](const ScenarioCommand& c) {
        DesktopPurchases& store = services(c).purchases();
        const std::string& w = c.words[1];
        if (w == "hold") {
            store.hold_sheets(true);
        } else if (w != "buy" && w != "cancel") {
            throw ScriptError(c.line,
                              "purchase-sheet: expected hold, buy or cancel, got \"" + w + "\"");
        } else if (!store.answer_sheet(w == "buy")) {
            // Only buy and cancel get this far, so comparing with buy is enough: cancel passes
            // false. A false return means there was no sheet to answer.
            throw ScriptError(c.line, "purchase-sheet: no purchase sheet is open");
        }
    });
}

} // namespace nm
