/*
 * Commits the unsaved changes, first reopening the file if there is no connection, and logs only
 * when saving starts failing or recovers.
 */
#include "engine/prefs/pref_writer.h"

#include <string>
#include <utility>

namespace nm {

void PrefWriter::save() {
    std::string error;
    if (!db_) {
        db_ = PrefDb::reopen(file_, error);
    }
    if (db_ && db_->commit(unsaved_, error)) {
        // Cleared only after a successful commit: a failed try leaves the changes here for the
        // next one.
        unsaved_ = {};
        if (std::exchange(failing_, false) && log_) {
            log_("prefs: saving to \"" + file_.string() + "\" again");
        }
        return;
    }
    // The exchange comes first so that the failure is recorded even without a logger.
    if (!std::exchange(failing_, true) && log_) {
        log_("prefs: could not save " + std::to_string(unsaved_.writes.size()) + " changes to \"" +
             file_.string() + "\" (" + error + "); the game keeps them and saves them when it can");
    }
}

} // namespace nm
