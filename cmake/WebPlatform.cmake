# The browser build (emscripten): libraries come from build/web-deps (scripts/web-deps.sh builds them
# once from Debian's sources), GL is WebGL2 through GLES 3.0, sound is emscripten's OpenAL.
set(DEADLANE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "Libraries built for the web")
if(NOT EXISTS "${DEADLANE_WEB_DEPS}/.complete-v1")
  message(FATAL_ERROR "The web libraries are missing: run scripts/web-deps.sh (or scripts/web.sh) first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${DEADLANE_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${DEADLANE_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${DEADLANE_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Exceptions are caught (a damaged settings file is an error to report, not an abort).
add_compile_options(-fexceptions)
# The coroutine library is std::experimental's under the std names (engine/platform/compat/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# Only the compatibility folder's own headers: it fills the C++20 library gaps of emscripten's libc++.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/platform/compat" "${DEADLANE_WEB_DEPS}/include")

add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${DEADLANE_WEB_DEPS}/include")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
                                                              "${DEADLANE_WEB_DEPS}/include")
add_library(PkgConfig::STB INTERFACE IMPORTED)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${DEADLANE_WEB_DEPS}/include/stb")
# CLI11 is header-only: Debian's headers (libcli11-dev), copied apart so that the host's other headers
# stay off the web build's include path.
find_path(DEADLANE_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DEADLANE_CLI11_DIR)
  message(FATAL_ERROR "web build: CLI11's headers are missing (apt-get install libcli11-dev)")
endif()
file(COPY "${DEADLANE_CLI11_DIR}/CLI" DESTINATION "${CMAKE_BINARY_DIR}/compat/cli11")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/compat/cli11")
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
# The GL library of the GL backend: WebGL2 only (no WebGL1 fallback: the shaders are GLSL ES 3.00).
add_library(deadlane_gl INTERFACE)
target_link_options(deadlane_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# Our own SDL2 build, not the sysroot's stand-in for emscripten's SDL port (which cannot install here).
set(SDL2_DIR "${DEADLANE_WEB_DEPS}/lib/cmake/SDL2" CACHE PATH "" FORCE)
find_package(SDL2 CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${DEADLANE_WEB_DEPS}/lib/cmake/SDL2")
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
add_library(Threads::Threads INTERFACE IMPORTED)  # no threads in the browser build: the work runs inline

# Every program can grow its memory; the test programs run under node with the real file system.
add_link_options(-sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# libc++ 13 lacks string_view's C++20 constructor from two pointers (first, last): a copy of its
# header with that one constructor added stands before the original.
set(libcxx_dir "${EMSCRIPTEN_SYSROOT}/include/c++/v1")
if(NOT EMSCRIPTEN_SYSROOT)
  set(libcxx_dir "/usr/share/emscripten/cache/sysroot/include/c++/v1")
endif()
file(READ "${libcxx_dir}/string_view" string_view_text)
set(anchor "#if _LIBCPP_STD_VER > 20\n    basic_string_view(nullptr_t) = delete;")
string(FIND "${string_view_text}" "${anchor}" anchor_at)
if(anchor_at LESS 0)
  message(FATAL_ERROR "web build: libc++'s string_view has changed; review the compatibility patch")
endif()
string(REPLACE "${anchor}" "    template <class _End, class = enable_if_t<is_same_v<_End, _CharT*> || is_same_v<_End, const _CharT*>>>
    _LIBCPP_CONSTEXPR _LIBCPP_INLINE_VISIBILITY
    basic_string_view(const _CharT* __first, _End __last) _NOEXCEPT
        : __data(__first), __size(static_cast<size_type>(__last - __first)) {}
${anchor}" string_view_text "${string_view_text}")
# written through configure_file, which leaves an unchanged file alone (every source includes it)
file(WRITE "${CMAKE_BINARY_DIR}/compat/string_view.new" "${string_view_text}")
configure_file("${CMAKE_BINARY_DIR}/compat/string_view.new" "${CMAKE_BINARY_DIR}/compat/string_view" COPYONLY)
include_directories(BEFORE SYSTEM "${CMAKE_BINARY_DIR}/compat")

# Debian's libstb holds stb's implementations; here they are compiled into a library of their own.
file(WRITE "${CMAKE_BINARY_DIR}/compat/stb_impl.c.new"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n")
configure_file("${CMAKE_BINARY_DIR}/compat/stb_impl.c.new" "${CMAKE_BINARY_DIR}/compat/stb_impl.c" COPYONLY)
add_library(deadlane_stb STATIC "${CMAKE_BINARY_DIR}/compat/stb_impl.c")
target_include_directories(deadlane_stb SYSTEM PUBLIC "${DEADLANE_WEB_DEPS}/include/stb")
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES deadlane_stb)
