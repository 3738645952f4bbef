#pragma once
// Creatures built from a few primitives, posed at one moment of their walk: a spider (feet at
// the origin, back at y = 0.5, facing +Z) and a walking dead man (1.8 tall). Each comes in three
// parts drawn in their own colours: the body, the limbs and what glows (the eyes).

#include "engine/render/mesh.h"

namespace nm {

enum class CreatureKind { Spider, Zombie };

struct CreatureMesh {
    MeshData body;
    MeshData limbs;
    MeshData glow;
};

// `phase` runs over [0, 1) through one stride; `dead` folds the legs in and ignores the phase.
CreatureMesh make_creature(CreatureKind kind, float phase, bool dead);

} // namespace nm
