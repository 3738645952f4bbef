// The English texts of every screen.

#include "game/localization/text_tables.h"

// Long texts are split across lines into adjacent literals, which are one text each.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const LanguageTexts& texts_Eng() {
    static const LanguageTexts t{
        .code = "Eng",
        .label = "Language: English",
        .tables = {{
            // 0: main menu: intro hint, subtitle, title, record caption and unit, loading label
            {"You should read this)", kSubtitle, kTitle, "Rescue time: ", "hours.", "LOADING..."},
            // 1: rescue ending
            // The last room's lines after these four go at the end of this list.
            {"You have escaped the maze!", "But you aren't free yet...",
             sequel("The adventure will continue in "), "Coming soon..."},
            // 2: maze
            {"You are killed!", "Hours: ",
             "You should find house. Also try to find a weapon. Maze may be very dangerous and "
             "scary. You should use all possible resources to survive. Collect money and visit "
             "shop. There may be something useful",
             "LOADING...", "",
             "You should find house. Also try to find a weapon. Maze may be very dangerous and "
             "scary. You should use all possible resources to survive. Collect money and visit "
             "shop. There may be something useful",
             "save", "You need to raise your health!"},
            // 3: home
            {"LOADING...",
             "Now you have a map of the maze. Also there are new feature in the menu, which may "
             "help you in your adventure",
             "Leave home"},
            // 4: settings
            {"Change", "Reset progress", "yes", "no", "LOADING..."},
            // 5: info
            {"Armor can save you from spiders", "The maze is closed at night",
             "Be careful at the maze at night. Spiders aren't very friendly",
             "There are a lot of money in the village", "Time is relative thing!",
             "Try to move ON the walls in the maze", "There is a place where you can find a gun ",
             kKeep, "LOADING..."},
            // 6: shop: six items, the title, the loading label
            {"barrels(health +10%)", "map", "food(health +15%)", "Armor(20% defend)",
             "Armor(40% defend)", "Armor(60% defend)", "Shop", "LOADING..."},
        }},
        .intro = {"The government has developed a special quest to train new super-soldiers.",
                  "You are the first experimental.",
                  "But remember that Government will kill everyone who won't complete the quest to "
                  "avoid divulging secret experiment",
                  "Good luck"},
        .spider = "Spiders are close to you!",
        .purse_full = "Your purse is full: this bag would take you past 999,999,999",
    };
    return t;
}
// NOLINTEND(bugprone-suspicious-missing-comma)
