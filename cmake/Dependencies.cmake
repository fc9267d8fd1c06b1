# Third-party libraries, all from Debian packages (installed by tools/setup).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(GTest REQUIRED)
find_package(PNG REQUIRED)

# Bullet's own CMake config is broken on Debian; CMake's find module works.
find_package(Bullet MODULE REQUIRED)
add_library(bram_bullet INTERFACE)
target_include_directories(bram_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bram_bullet INTERFACE ${BULLET_LIBRARIES})

# Recast/Detour ship no CMake config: headers live in recastnavigation/.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(bram_recast INTERFACE)
target_include_directories(bram_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(bram_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

# Dear ImGui from libimgui-dev (headers in /usr/include/imgui, backends inside).
find_path(IMGUI_INCLUDE_DIR imgui.h PATH_SUFFIXES imgui REQUIRED)
find_library(IMGUI_LIB imgui REQUIRED)
add_library(bram_imgui INTERFACE)
target_include_directories(bram_imgui SYSTEM INTERFACE ${IMGUI_INCLUDE_DIR})
target_link_libraries(bram_imgui INTERFACE ${IMGUI_LIB})
