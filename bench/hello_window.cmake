# The bare windowed start bench/first_frame.sh measures the game's start against.
add_executable(hello_window ${CMAKE_CURRENT_SOURCE_DIR}/hello_window.cpp)
target_link_libraries(hello_window PRIVATE PkgConfig::SDL2 PkgConfig::GLESV2)
