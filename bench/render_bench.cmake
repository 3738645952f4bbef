nm_bench(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp nm_render nm_platform nm_app
         nm_physics nm_ui nm_services nm_audio)
target_compile_definitions(render_bench PRIVATE NM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
