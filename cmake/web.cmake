# The browser build's libraries: built for WebAssembly by scripts/web-libs.sh into one prefix
# (NM_WEB_LIBS), and offered under the names the native build finds them by, so that every
# folder links the same way on both.
set(NM_WEB_LIBS "" CACHE PATH "The prefix scripts/web-libs.sh installed the browser's libraries in")
if(NOT EXISTS "${NM_WEB_LIBS}/include/SDL2/SDL.h")
    message(FATAL_ERROR "NM_WEB_LIBS: no libraries built for the browser at \"${NM_WEB_LIBS}\" "
                        "(scripts/web.sh builds them)")
endif()

# Exceptions are WebAssembly's own: no trip through JavaScript around every call that may throw.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The standard headers this Emscripten's library lacks.
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)
# Where the page's file system holds the program, its data beside it (as a build folder has
# it) and the store's folder (web/page.js).
set(NM_WEB_PROGRAM /nightmaze)
set(NM_WEB_DATA ${NM_WEB_PROGRAM}/nightmaze-data)
set(NM_WEB_PREFS /prefs)
add_compile_definitions(NM_WEB_PROGRAM="${NM_WEB_PROGRAM}" NM_WEB_DATA="${NM_WEB_DATA}"
                        NM_WEB_PREFS="${NM_WEB_PREFS}")

# nm_web_library(TARGET [INCLUDES dirs...] [LIBS names...] [LINK options...])
function(nm_web_library target)
    cmake_parse_arguments(L "" "" "INCLUDES;LIBS;LINK" ${ARGN})
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set(includes)
    foreach(dir IN LISTS L_INCLUDES)
        list(APPEND includes "${NM_WEB_LIBS}/include/${dir}")
    endforeach()
    set(libs)
    foreach(lib IN LISTS L_LIBS)
        list(APPEND libs "${NM_WEB_LIBS}/lib/lib${lib}.a")
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                               INTERFACE_LINK_LIBRARIES "${libs};${L_LINK}")
endfunction()

nm_web_library(PkgConfig::SDL2 INCLUDES SDL2 LIBS SDL2)
nm_web_library(PkgConfig::SDL2_MIXER INCLUDES SDL2 LIBS SDL2_mixer)
nm_web_library(PkgConfig::SDL2_TTF INCLUDES SDL2 freetype2 LIBS SDL2_ttf freetype)
# No fontconfig: the page carries its two font files.
nm_web_library(PkgConfig::FONTCONFIG)
nm_web_library(SQLite::SQLite3 INCLUDES . LIBS sqlite3)
nm_web_library(PNG::PNG INCLUDES . LIBS png z)
nm_web_library(glm::glm INCLUDES .)
nm_web_library(nlohmann_json::nlohmann_json INCLUDES .)
# One thread: the store writes on the main thread there.
nm_web_library(Threads::Threads)
set(BULLET_INCLUDE_DIRS "${NM_WEB_LIBS}/include/bullet")
set(BULLET_LIBRARIES "${NM_WEB_LIBS}/lib/libBulletDynamics.a" "${NM_WEB_LIBS}/lib/libBulletCollision.a"
                     "${NM_WEB_LIBS}/lib/libLinearMath.a")
