# The libraries of the browser build, as imported targets named as the
# desktop's find_package and pkg-config targets are, so the folders' own
# CMakeLists link the same names on both.
#
# Compiled libraries come from TRUCK_WEB_DEPS (scripts/web-deps.sh builds it
# from Debian's sources). The header-only ones are the desktop's own Debian
# packages: only their folders are linked into the build tree, so the host's
# /usr/include never lands on the browser build's include path.

if(DEFINED ENV{TRUCK_WEB_DEPS} AND NOT "$ENV{TRUCK_WEB_DEPS}" STREQUAL "")
  set(truck_web_deps_default "$ENV{TRUCK_WEB_DEPS}")
else()
  set(truck_web_deps_default "${PROJECT_SOURCE_DIR}/build/web-deps/prefix")
endif()
set(TRUCK_WEB_DEPS "${truck_web_deps_default}" CACHE PATH
    "Prefix of the libraries built with emscripten (scripts/web-deps.sh)")
if(NOT EXISTS "${TRUCK_WEB_DEPS}/READY")
  message(FATAL_ERROR "No libraries for the web build at ${TRUCK_WEB_DEPS} (no READY file): "
    "run scripts/web-deps.sh, or point TRUCK_WEB_DEPS at a prefix it made")
endif()

set(truck_web_lib "${TRUCK_WEB_DEPS}/lib")
set(truck_web_include "${TRUCK_WEB_DEPS}/include")

# truck_web_library(TARGET INCLUDES dir... LIBS name... [DEFINES def...] [DEPENDS target...])
function(truck_web_library target)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;DEPENDS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(lib IN LISTS arg_LIBS)
    set(file "${truck_web_lib}/lib${lib}.a")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${target}: ${file} is missing from ${TRUCK_WEB_DEPS}")
    endif()
    list(APPEND files "${file}")
  endforeach()
  foreach(dir IN LISTS arg_INCLUDES)
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "${target}: ${dir} is missing")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${files};${arg_DEPENDS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}")
endfunction()

truck_web_library(SDL2::SDL2 INCLUDES ${truck_web_include}/SDL2 LIBS SDL2)
truck_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${truck_web_include}/SDL2 LIBS SDL2_mixer
  DEPENDS SDL2::SDL2)
truck_web_library(PkgConfig::BULLET INCLUDES ${truck_web_include}/bullet
  LIBS BulletDynamics BulletCollision LinearMath)
truck_web_library(SQLite::SQLite3 INCLUDES ${truck_web_include} LIBS sqlite3)
# The OpenGL 3 back end was built for OpenGL ES 3; its header must agree.
truck_web_library(PkgConfig::IMGUI INCLUDES ${truck_web_include}/imgui LIBS imgui
  DEFINES IMGUI_IMPL_OPENGL_ES3)

set(truck_host_headers "${CMAKE_BINARY_DIR}/host-headers")
# FOLDER PACKAGE: /usr/include/FOLDER of the Debian package PACKAGE.
function(truck_host_header folder package)
  if(NOT IS_DIRECTORY "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: install ${package} (scripts/setup.sh)")
  endif()
  file(MAKE_DIRECTORY "${truck_host_headers}")
  file(CREATE_LINK "/usr/include/${folder}" "${truck_host_headers}/${folder}" SYMBOLIC)
endfunction()
truck_host_header(nlohmann nlohmann-json3-dev)
truck_host_header(CLI libcli11-dev)
truck_host_header(glm libglm-dev)
truck_host_header(stb libstb-dev)

truck_web_library(nlohmann_json::nlohmann_json INCLUDES ${truck_host_headers})
truck_web_library(CLI11::CLI11 INCLUDES ${truck_host_headers})
truck_web_library(glm::glm INCLUDES ${truck_host_headers})
# Included as <stb_image_write.h>, as Debian's stb.pc has it; the one source
# that needs its code is web/StbImageWrite.cpp.
truck_web_library(PkgConfig::STB INCLUDES ${truck_host_headers}/stb)
# One thread on the page: nothing to link.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Emscripten's libc++ has coroutines only under std::experimental; the
# compiler's note that it found them there is expected.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# C++ exceptions are caught in the game (the JSON reader, the command line):
# emscripten only catches them when both compile and link say so.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The console's commands join their table from objects nothing refers to
# (app/CMakeLists.txt): emscripten's linker takes whole archives as GNU ld does.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>"
  "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
