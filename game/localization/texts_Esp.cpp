// The Spanish texts of every screen.

#include "game/localization/text_tables.h"

// Long texts are split across lines into adjacent literals, which are one text each.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const LanguageTexts& texts_Esp() {
    static const LanguageTexts t{
        .code = "Esp",
        .label = "Idioma: Espaniol",
        .tables = {{
            // 0: main menu: intro hint, subtitle, title, record caption and unit, loading label
            {"Deberías leer estol)", kSubtitle, kTitle, "Tiempo de rescate: ", "horas.",
             "CARGANDO..."},
            // 1: rescue ending
            // The last room's lines after these four go at the end of this list.
            {"¡Has escapado del laberinto!", "Pero aún no eres libre ...",
             sequel("La aventura continuará en "), "Próximamente ..."},
            // 2: maze
            {"Te matan!", "Horas: ",
             "Deberías encontrar una casa. Intenta encontrar un arma también. El laberinto puede "
             "ser muy peligroso y aterrador. Deberías usar todos los recursos posibles para "
             "sobrevivir. Recoge dinero y visita la tienda. Puede haber algo útil",
             "CARGANDO...", "",
             "Deberías encontrar una casa. Intenta encontrar un arma también. El laberinto puede "
             "ser muy peligroso y aterrador. Deberías usar todos los recursos posibles para "
             "sobrevivir. Recoge dinero y visita la tienda. Puede haber algo útil",
             "guardar", "¡Necesitas mejorar tu salud!"},
            // 3: home
            {"CARGANDO...",
             "Ahora tienes un mapa del laberinto. También hay una nueva función en el menú, que "
             "puede ayudarte en tu aventura",
             "Salir de casa"},
            // 4: settings
            {"Change", "Restablecer progreso", "si", "no", "CARGANDO..."},
            // 5: info
            {"La armadura puede salvarte de las arañas", "El laberinto está cerrado por la noche",
             "Tenga cuidado en el laberinto por la noche. Hay criaturas que no son muy amigables",
             "Hay mucho dinero en el pueblo", "¡El tiempo es una cosa relativa!",
             "Intenta moverte EN las paredes del laberinto",
             "Hay un lugar donde puedes encontrar un arma", kKeep, "CARGANDO..."},
            // 6: shop: six items, the title, the loading label
            {"barriles (salud + 10%)", "mapa", "comida(salud + 15%)", "Armadura(20% de defensa)",
             "Armadura(40% de defensa)", "Armadura(60% de defensa)", "Tienda", "CARGANDO..."},
        }},
        .intro =
            {"El gobierno ha desarrollado una misión especial para entrenar nuevos super-soldados.",
             "Eres el primer experimental.",
             "Pero recuerde que el Gobierno matará a todos los que no completen la misión para "
             "evitar divulgar el experimento secreto",
             "Buena suerte"},
        .spider = "¡Las arañas están cerca de ti!",
        .purse_full = "Tu bolsa está llena: con esta pasarías de 999.999.999",
    };
    return t;
}
// NOLINTEND(bugprone-suspicious-missing-comma)
