# Links the game's scripts too, so that any scene file of the game can be measured.
nm_bench(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp nm_render nm_platform nm_app
         nm_game nm_physics nm_ui nm_services)
target_compile_definitions(render_bench PRIVATE NM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
