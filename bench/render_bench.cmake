nm_bench(render_bench ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp nm_render)
target_link_libraries(render_bench PRIVATE glm::glm)
