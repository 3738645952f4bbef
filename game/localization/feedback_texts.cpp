/*
 * Holds the captions, map legend, goal and setting labels of four languages in one constant table,
 * and picks a row by its language code. Both functions hand out references into that single table,
 * so nothing is copied and callers can only read it. The first row doubles as the fallback, which
 * is why English has to stay at the front.
 */
#include "game/localization/feedback_texts.h"

// The fields are named in the order FeedbackTexts declares them, as C++ requires, so moving a
// member there means moving it in every row here. The braced lists go by position: sides run
// ahead, behind, left, right, and captions_setting runs when muted, on, off. A translation that
// swaps two entries still compiles but shows the wrong words.
const std::array<FeedbackTexts, 4>& all_feedback_texts() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid between calls. The size is part of the type: a fifth language needs the 4 changed here
    // and in the return type, while a removed row would leave an empty one at the end.
    static const std::array<FeedbackTexts, 4> kTexts{{
        {
            .code = "Eng",
            .gate_closing = "[gate closing]",
            .gate_opening = "[gate opening]",
            .spider_steps = "spider steps",
            .sides = {"ahead", "behind", "left", "right"},
            .spider_shriek = "[spider shrieks]",
            .hurt = "[you are hit]",
            .zombie = "[zombie moans]",
            .pickup = "[pickup chimes]",
            .shot = "[blaster shot]",
            .legend = {"You", "Home", "Last room", "Teleporter", "Deep maze"},
            .goal = "Goal: reach the last room. A home gives you the map that shows it.",
            .captions_setting = {"Captions: when muted", "Captions: on", "Captions: off"},
            .vibration_setting = {"Vibration: on", "Vibration: off"},
        },
        {
            .code = "Ukr",
            .gate_closing = "[ворота зачиняються]",
            .gate_opening = "[ворота відчиняються]",
            .spider_steps = "кроки павука",
            .sides = {"попереду", "позаду", "ліворуч", "праворуч"},
            .spider_shriek = "[павук верещить]",
            .hurt = "[вас поранено]",
            .zombie = "[стогін зомбі]",
            .pickup = "[дзенькіт знахідки]",
            .shot = "[постріл бластера]",
            .legend = {"Ви", "Дім", "Остання кімната", "Телепорт", "Глибокий лабіринт"},
            .goal = "Мета: дійти до останньої кімнати. У домі ви отримаєте карту, де її видно.",
            .captions_setting = {"Субтитри: коли без звуку", "Субтитри: увімк.", "Субтитри: вимк."},
            .vibration_setting = {"Вібрація: увімк.", "Вібрація: вимк."},
        },
        {
            .code = "Esp",
            .gate_closing = "[la puerta se cierra]",
            .gate_opening = "[la puerta se abre]",
            .spider_steps = "pasos de araña",
            .sides = {"delante", "detrás", "a la izquierda", "a la derecha"},
            .spider_shriek = "[chillido de araña]",
            .hurt = "[te han herido]",
            .zombie = "[gemido de zombi]",
            .pickup = "[tintineo de objeto]",
            .shot = "[disparo del bláster]",
            .legend = {"Tú", "Casa", "Última sala", "Teletransporte", "Laberinto profundo"},
            .goal = "Objetivo: llega a la última sala. En una casa tendrás el mapa que la muestra.",
            .captions_setting = {"Subtítulos: sin sonido", "Subtítulos: sí", "Subtítulos: no"},
            .vibration_setting = {"Vibración: sí", "Vibración: no"},
        },
        {
            .code = "Fra",
            .gate_closing = "[la porte se ferme]",
            .gate_opening = "[la porte s'ouvre]",
            .spider_steps = "pas d'araignée",
            .sides = {"devant", "derrière", "à gauche", "à droite"},
            .spider_shriek = "[cri d'araignée]",
            .hurt = "[vous êtes touché]",
            .zombie = "[gémissement de zombie]",
            .pickup = "[tintement d'objet]",
            .shot = "[tir de blaster]",
            .legend = {"Vous", "Maison", "Dernière salle", "Téléporteur", "Labyrinthe profond"},
            .goal = "Objectif : atteindre la dernière salle. Une maison vous donne la carte qui "
                    "la montre.",
            .captions_setting = {"Sous-titres : si muet", "Sous-titres : oui", "Sous-titres : non"},
            .vibration_setting = {"Vibration : oui", "Vibration : non"},
        },
    }};
    return kTexts;
}

// The match is exact and case-sensitive: "Fra" gives the fourth row, while "fra" or an empty code
// matches none and falls through to English. The caller therefore gets a usable row for any code
// and has no failure to handle.
const FeedbackTexts& feedback_texts(std::string_view code) {
    for (const FeedbackTexts& t : all_feedback_texts()) {
        if (t.code == code) {
            return t;
        }
    }
    return all_feedback_texts().front();
}
