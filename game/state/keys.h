#pragma once
// Every preference key the game stores, in one place. Writers and readers of a key use these
// names, never a literal of their own. Built keys (a pickup's taken flag) are made here too.

#include <string>
#include <string_view>

namespace keys {

// Run progress.
inline constexpr std::string_view Value = "Value"; // spawn code: 2, 3 homes; 100 saved position
inline constexpr std::string_view XP = "XP";
inline constexpr std::string_view YP = "YP";
inline constexpr std::string_view ZP = "ZP";
inline constexpr std::string_view d = "d";           // elapsed in-game hours of the run
inline constexpr std::string_view Value1 = "Value1"; // 100 = "Health" holds the health, 1 = died
inline constexpr std::string_view Health = "Health";
inline constexpr std::string_view lastSavedDeg = "lastSavedDeg";
inline constexpr std::string_view firstOpen = "firstOpen";
inline constexpr std::string_view Settings = "Settings";

// Inventory and wallet.
inline constexpr std::string_view money = "money";
inline constexpr std::string_view skill = "skill";
inline constexpr std::string_view patron = "patron"; // ammunition rounds
inline constexpr std::string_view Gun = "Gun";
inline constexpr std::string_view MAP = "MAP";
inline constexpr std::string_view armor20 = "armor20";
inline constexpr std::string_view armor40 = "armor40";
inline constexpr std::string_view armor60 = "armor60";
inline constexpr std::string_view barels = "barels";
inline constexpr std::string_view food = "food";

// Purchases and ads.
inline constexpr std::string_view noads = "noads";
// The tokens of the latest store purchases granted, separated by spaces: a purchase the store
// reports again (its acknowledgement was cut short) is acknowledged, never paid twice.
inline constexpr std::string_view purchaseTokens = "purchaseTokens";
// Earlier versions' count per product of store purchases reported but not granted yet; what
// such a store still holds is granted once at the next start.
inline std::string grant_pending(std::string_view product_id) {
    return "pending_" + std::string(product_id);
}

// Settings and first-run flags.
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view Mute = "Mute";
inline constexpr std::string_view cntMove = "cntMove";
inline constexpr std::string_view MoveType = "MoveType";
inline constexpr std::string_view history = "history";
inline constexpr std::string_view asked = "asked";
// Our own: the look speed chosen on the settings screen, a factor on the touch and mouse look.
inline constexpr std::string_view LookSensitivity = "LookSensitivity";
// Our own: the captions of sound cues (1 on, 2 off, anything else: on while the sound is off)
// and vibration (2 off, anything else on).
inline constexpr std::string_view Captions = "Captions";
inline constexpr std::string_view Vibration = "Vibration";

// Records. "Day" is read by the records screen only.
inline constexpr std::string_view Record = "Record";
inline constexpr std::string_view Day = "Day";

// Taken flags: a coin's ends in "destroyed", a barrel's or food item's in "Destroyed".
inline std::string coin_taken(std::string_view object_name) {
    return std::string(object_name) + "destroyed";
}
inline std::string item_taken(std::string_view object_name) {
    return std::string(object_name) + "Destroyed";
}

} // namespace keys
