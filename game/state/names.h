/*
 * Holds constants only: strings for tags and object names, and integers for scenes. They have to
 * agree with the scene content letter for letter and number for number, so changing one side alone
 * breaks the match.
 */
#pragma once
// The vocabulary shared by scene content and scripts: tags, object names and scene indices.

#include <string_view>

namespace tags {
// The same spelling appears below as an object name; the two constants are separate, so a change
// to one leaves the other as it was.
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view spider = "spider";
inline constexpr std::string_view killed = "killed";
inline constexpr std::string_view hell = "hell"; // healing barrels
inline constexpr std::string_view food = "food";
inline constexpr std::string_view coin = "coin";
inline constexpr std::string_view coinlot = "coinlot";
inline constexpr std::string_view blaster = "blaster"; // the gun pickup
inline constexpr std::string_view lastroom = "lastroom";
inline constexpr std::string_view lastw = "lastw";
inline constexpr std::string_view homeDno = "homeDno";
} // namespace tags

namespace names {
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view sweethome = "sweethome";
inline constexpr std::string_view sweethome2 = "sweethome2";
inline constexpr std::string_view doorout = "doorout";
inline constexpr std::string_view PlayerDay = "PlayerDay";
inline constexpr std::string_view message = "message";
inline constexpr std::string_view MovingWall = "MovingWall";
inline constexpr std::string_view PlayerRecord2 = "PlayerRecord2";
inline constexpr std::string_view RescueTime = "RescueTime";
// The full stop belongs to the name, and the menu's lookup passes it along.
inline constexpr std::string_view days = "days.";
inline constexpr std::string_view SampleScene = "SampleScene"; // the home scene's name
} // namespace names

namespace scenes {
// The menu's load1 and load4 to load7 carry these same numbers in their names, and
// openCurrencyScene takes a raw index from a button, so renumbering reaches beyond this list.
inline constexpr int MainMenu = 0;
inline constexpr int Maze = 1;
inline constexpr int Home = 2;
inline constexpr int LastRoom = 3;
inline constexpr int Info = 4;
inline constexpr int Settings = 5;
inline constexpr int Shop = 6;
inline constexpr int Records = 7;
inline constexpr int Store = 8;
} // namespace scenes
