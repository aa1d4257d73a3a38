# Helpers that keep every project target on the same warnings and layout.

# No compiler fuses a multiply and an add into one rounding (GCC does by default wherever the processor
# has the instruction, as arm64 has, and clang within an expression): the game then computes the same
# floats on every processor, and a seeded run plays the same everywhere.
function(deadlane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -ffp-contract=off)
endfunction()

# deadlane_module(<name> DEPS <targets...> [PRIVATE_DEPS <targets...>] [INSIDE <folders...>])
# A static library made of every .cpp in the calling folder and in its INSIDE folders. Headers are
# included by their path from the repository root ("engine/core/log.h"). DEPS are what its headers
# show, so its users get them too; PRIVATE_DEPS only its own sources see.
function(deadlane_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;INSIDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(inside ${ARG_INSIDE})
    file(GLOB inside_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${inside}/*.cpp)
    list(APPEND sources ${inside_sources})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    deadlane_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# deadlane_test_program(<name> SOURCES <files...> DEPS <targets...> [DRIVERS])
# A GoogleTest executable, its tests known to CTest. DRIVERS marks programs that load the system's GL and
# sound drivers, whose own leaks the leak checker is told to ignore.
function(deadlane_test_program name)
  cmake_parse_arguments(ARG "DRIVERS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  deadlane_warnings(${name})
  if(EMSCRIPTEN)
    # Run under node, never shipped: binaryen's light passes at the link (the code is compiled as the
    # page's is) link each program in about a second instead of six to seven, of the test command's
    # largest waits on two cores.
    target_link_options(${name} PRIVATE -O1)
  endif()
  if(ARG_DRIVERS)
    # Mesa and OpenAL Soft keep allocations until exit and unload themselves, so their leaks cannot be
    # told apart from ours by stack; every other sanitizer check still runs on this program.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# deadlane_test_suite(<name> DEPS <targets...> [INSIDE <folders...>] [DRIVERS])
# One GoogleTest executable of every *_test.cpp (and *_support.cpp) in the calling folder and in its
# INSIDE folders.
function(deadlane_test_suite name)
  cmake_parse_arguments(ARG "DRIVERS" "" "DEPS;INSIDE" ${ARGN})
  set(sources "")
  foreach(folder . ${ARG_INSIDE})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_support.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(drivers "")
  if(ARG_DRIVERS)
    set(drivers DRIVERS)
  endif()
  deadlane_test_program(${name} SOURCES ${sources} DEPS ${ARG_DEPS} GTest::gmock ${drivers})
endfunction()

# deadlane_alloc_test(<name> <source> DEPS <targets...> [DRIVERS])
# A test that counts heap allocations replaces the global operator new, so it is a program of its own.
function(deadlane_alloc_test name source)
  deadlane_test_program(${name} SOURCES ${source} ${ARGN})
endfunction()

# deadlane_link_probe(<library>)
# A program of every object of the library and nothing else linked but what the library links, built with
# the rest: a call to a library it does not link (a call up the folders' order) fails to link here, even
# where the whole program would find the symbol. Not in the browser build, where each program costs a
# full optimising link.
function(deadlane_link_probe library)
  if(EMSCRIPTEN)
    return()
  endif()
  add_executable(${library}_link_probe ${PROJECT_SOURCE_DIR}/cmake/link_probe.cpp)
  target_link_libraries(${library}_link_probe PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()
