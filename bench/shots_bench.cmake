nm_bench(shots_bench ${CMAKE_CURRENT_SOURCE_DIR}/shots_bench.cpp nm_game nm_physics nm_audio
         nm_render)
target_compile_definitions(shots_bench PRIVATE NM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
