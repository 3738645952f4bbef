// The main of every GoogleTest program: registers the folders the program links (named by
// NM_TEST_LINKS_* definitions, set from its libraries) and the tests' own classes, as the
// program's host does at start-up, then runs the tests.

#include "engine/core/registry.h"
#include "tests/support/test_types.h"

#include <gtest/gtest.h>

#ifdef NM_TEST_LINKS_UI
#include "engine/ui/register_types.h"
#endif
#ifdef NM_TEST_LINKS_SERVICES
#include "engine/services/register_types.h"
#endif
#ifdef NM_TEST_LINKS_AUDIO
#include "engine/audio/register_types.h"
#endif
#ifdef NM_TEST_LINKS_PHYSICS
#include "engine/physics/register_types.h"
#endif
#ifdef NM_TEST_LINKS_RENDER
#include "engine/render/register_types.h"
#endif
#ifdef NM_TEST_LINKS_GAME
#include "game/register_types.h"
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    nm::Registry& registry = nm::Registry::instance();
#ifdef NM_TEST_LINKS_UI
    nm::register_ui_types(registry);
#endif
#ifdef NM_TEST_LINKS_SERVICES
    nm::register_services_types(registry);
#endif
#ifdef NM_TEST_LINKS_AUDIO
    nm::register_audio_types(registry);
#endif
#ifdef NM_TEST_LINKS_PHYSICS
    nm::register_physics_types(registry);
#endif
#ifdef NM_TEST_LINKS_RENDER
    nm::register_render_types(registry);
#endif
#ifdef NM_TEST_LINKS_GAME
    register_game_types(registry);
#endif
    for (nm::test::RegisterFn fn : nm::test::test_types()) {
        fn(registry);
    }
    return RUN_ALL_TESTS();
}
