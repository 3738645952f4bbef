nm_bench(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp nm_render nm_platform)
