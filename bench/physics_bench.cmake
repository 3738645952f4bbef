nm_bench(physics_bench ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp nm_physics)
