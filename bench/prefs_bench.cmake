nm_bench(prefs_bench ${CMAKE_CURRENT_SOURCE_DIR}/prefs_bench.cpp nm_prefs)
