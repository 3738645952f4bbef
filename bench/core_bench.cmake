nm_bench(core_bench ${CMAKE_CURRENT_SOURCE_DIR}/core_bench.cpp nm_core)
