// The French texts of every screen.

#include "game/localization/text_tables.h"

// Long texts are split across lines into adjacent literals, which are one text each.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const LanguageTexts& texts_Fra() {
    static const LanguageTexts t{
        .code = "Fra",
        .label = "Langue: français",
        .tables = {{
            // 0: main menu: intro hint, subtitle, title, record caption and unit, loading label
            {"Vous devriez lire ceci)", kSubtitle, kTitle, "Temps de sauvetage: ", "heures.",
             "CHARGEMENT..."},
            // 1: rescue ending
            // The last room's lines after these four go at the end of this list.
            {"Vous avez échappé au labyrinthe!", "Mais vous n'êtes pas encore libre ...",
             sequel("L'aventure continuera dans "), "Bientôt disponible ..."},
            // 2: maze
            {"Tu es tué!", "Heures: ",
             "Vous devriez trouver une maison. Essayez aussi de trouver une arme. Le labyrinthe "
             "peut être très dangereux et effrayant. Vous devez utiliser toutes les ressources "
             "possibles pour survivre. Collectez de l'argent et visitez le magasin. Il peut y "
             "avoir quelque chose d'utile",
             "CHARGEMENT...", "",
             "Vous devriez trouver une maison. Essayez aussi de trouver une arme. Le labyrinthe "
             "peut être très dangereux et effrayant. Vous devez utiliser toutes les ressources "
             "possibles pour survivre. Collectez de l'argent et visitez le magasin. Il peut y "
             "avoir quelque chose d'utile",
             "enregistrer", "Vous devez augmenter votre santé!"},
            // 3: home
            {"CHARGEMENT...",
             "Vous avez maintenant une carte du labyrinthe. Il y a aussi une nouvelle "
             "fonctionnalité dans le menu, qui peut vous aider dans votre aventure",
             "Quitter la maison"},
            // 4: settings
            {"Change", "Réinitialiser la progression", "oui", "non", "CHARGEMENT..."},
            // 5: info
            {"L'armure peut vous sauver des araignées", "Le labyrinthe est fermé la nuit",
             "Soyez prudent dans le labyrinthe la nuit. Il y a des créatures qui ne sont pas très "
             "amicales",
             "Il y a beaucoup d'argent dans le village", "Le temps est une chose relative!",
             "Essayez de vous déplacer SUR les murs du labyrinthe",
             "Il y a un endroit où vous pouvez trouver une arme", kKeep, "CHARGEMENT..."},
            // 6: shop: six items, the title, the loading label
            {"barils (santé + 10%)", "carte", "nourriture(santé + 15%)", "Armure(20% de défense)",
             "Armure(40% de défense)", "Armure(60% de défense)", "Magasin", "CHARGEMENT..."},
        }},
        .intro = {"Le gouvernement a développé une quête spéciale pour former de nouveaux "
                  "super-soldats.",
                  "Vous êtes le premier expérimental.",
                  "Mais rappelez-vous que le gouvernement tuera tous ceux qui ne termineront pas "
                  "la quête pour éviter de divulguer l'expérience secrète",
                  "Bonne chance"},
        .spider = "Les araignées sont proches de vous!",
        .purse_full = "Ta bourse est pleine : ce sac dépasserait 999 999 999",
    };
    return t;
}
// NOLINTEND(bugprone-suspicious-missing-comma)
