# Precompiled headers: the standard library and third-party headers most units include, compiled
# once for the libraries (by rc_utility; the platform layers, built with other flags, go without)
# and once for the test executables (by the first of them); every other target reuses that
# header, which needs identical compile flags and definitions, as all of them have. ccache keeps
# hitting with the "pch_defines,time_macros" sloppiness set in the top-level CMakeLists.txt.
set(RC_PRECOMPILED_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <string_view>
  <unordered_map> <variant> <vector> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp> <rapidjson/document.h>)
set(RC_PRECOMPILED_TEST_HEADERS ${RC_PRECOMPILED_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

function(rc_precompile_headers target)
  if(target MATCHES "^rc_platform_")
    return()
  elseif(target STREQUAL "rc_utility")
    target_precompile_headers(${target} PRIVATE ${RC_PRECOMPILED_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM rc_utility)
  endif()
endfunction()

function(rc_precompile_test_headers target)
  get_property(donor GLOBAL PROPERTY RC_TEST_PCH_DONOR)
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${RC_PRECOMPILED_TEST_HEADERS})
    set_property(GLOBAL PROPERTY RC_TEST_PCH_DONOR ${target})
  endif()
endfunction()

# rc_add_subsystem(<name> DIR <folder> [DEPS <targets...>] [EXCLUDE <entries...>])
# Makes the static library rc_<name> from every .cpp under Source/<folder> (recursively),
# leaving out the listed sub-folders or files (an executable's entry unit).
function(rc_add_subsystem name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/Source/${ARG_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}(/|$)")
  endforeach()
  if(NOT sources)
    add_library(rc_${name} INTERFACE)
    target_link_libraries(rc_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
  if(NOT sources)
    add_library(rc_${name} INTERFACE)
    target_link_libraries(rc_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(rc_${name} STATIC ${sources})
  rc_precompile_headers(rc_${name})
  set_property(GLOBAL APPEND PROPERTY RC_LIBRARIES rc_${name})
  target_include_directories(rc_${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(rc_${name} PUBLIC ${ARG_DEPS})
endfunction()

# Link model: every library made by rc_add_subsystem that an executable links is linked whole
# (--whole-archive) into it. The game, the benchmarks and the fuzzers get every library; a test
# executable (rc_add_tests) gets every library its DEPS reach, directly or through other libraries,
# and no other. A unit that only registers something at static initialisation (a console variable
# or command, a reflection record, a timestamp) is therefore never dropped from an executable that
# links its library, whatever the executable references; the game holds every registration, and a
# test that needs a registration of a higher layer names that layer's library in its DEPS.
# rc_link_whole_archives() runs once, at the end of the top-level CMakeLists.txt when every target
# exists, and gives every executable its rc_* libraries: as a normal link item (build order and
# usage requirements) and once more inside one --whole-archive group at the front of the link
# line, which loads every member. The later normal mentions then find nothing left to load.
# (CMake's WHOLE_ARCHIVE link feature cannot be used for this: a library may not appear both with
# and without the feature in one link, and CMake repeats a static library of a dependency chain,
# which under --whole-archive defines its symbols twice.) A library added later with
# rc_add_subsystem is covered with no further change.
function(_rc_all_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _rc_all_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target `target` links, directly or through any library it links, imported ones included
# (an imported target's own dependencies are not followed).
function(_rc_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    get_target_property(type ${item} TYPE)
    set(properties INTERFACE_LINK_LIBRARIES)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(deps ${item} ${property})
      foreach(dep IN LISTS deps)
        # A static library's private dependencies appear as $<LINK_ONLY:dep>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" dep "${dep}")
        if(NOT TARGET "${dep}" OR dep IN_LIST seen)
          continue()
        endif()
        get_target_property(aliased ${dep} ALIASED_TARGET)
        get_target_property(imported ${dep} IMPORTED)
        list(APPEND seen ${dep})
        if(aliased)
          list(APPEND queue ${aliased})
        elseif(NOT imported)
          list(APPEND queue ${dep})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The rc_* libraries `target` links, directly or through any library it links, in the order of
# RC_LIBRARIES.
function(_rc_linked_libraries target out)
  _rc_link_closure(${target} seen)
  get_property(libraries GLOBAL PROPERTY RC_LIBRARIES)
  set(linked "")
  foreach(lib IN LISTS libraries)
    if(lib IN_LIST seen)
      list(APPEND linked ${lib})
    endif()
  endforeach()
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# What every rc_* library links (its link closure), one "<library>: <targets...>" line each, in
# rc_links.txt beside the libraries, for the layer link check (tools/check-layers.py --libs).
function(_rc_write_link_closures)
  get_property(libraries GLOBAL PROPERTY RC_LIBRARIES)
  set(text "")
  foreach(lib IN LISTS libraries)
    _rc_link_closure(${lib} seen)
    list(JOIN seen " " seen)
    string(APPEND text "${lib}: ${seen}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/Source/rc_links.txt CONTENT "${text}" @ONLY)
endfunction()

function(rc_link_whole_archives)
  _rc_write_link_closures()
  get_property(all_libraries GLOBAL PROPERTY RC_LIBRARIES)
  _rc_all_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT type STREQUAL "EXECUTABLE" OR imported)
      continue()
    endif()
    get_target_property(own_libraries ${target} RC_LINK_OWN_LIBRARIES)
    if(own_libraries)
      _rc_linked_libraries(${target} libraries)
    else()
      set(libraries ${all_libraries})
    endif()
    set(group "-Wl,--whole-archive")
    foreach(lib IN LISTS libraries)
      string(APPEND group " $<TARGET_FILE:${lib}>")
    endforeach()
    string(APPEND group " -Wl,--no-whole-archive")
    target_link_libraries(${target} PRIVATE ${libraries})
    target_link_options(${target} PRIVATE "SHELL:${group}")
    if(RC_SANITIZE)
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/KeepLoadedModules.cpp)
    endif()
  endforeach()
endfunction()

# A test that plays the shipped game through whole frames on the software renderer can take a few
# minutes on a two-core machine under the sanitizers; the limit only catches a hang.
set(RC_TEST_TIMEOUT 900)
# Listing a sanitizer test executable's cases takes seconds when the machine is busy; CMake's
# default of 5 s then fails the whole run before any test starts.
set(RC_TEST_DISCOVERY_TIMEOUT 300)
# Mesa's software rasteriser starts one thread per core unless told otherwise; tests render on the
# calling thread instead, so what they do (and LeakSanitizer's stop-the-world walk at exit, which
# crashed with a thread per core on larger machines) does not depend on the machine's core count.
# test.sh exports the same value for everything it starts.
set(RC_TEST_ENVIRONMENT "LP_NUM_THREADS=0")

# rc_add_tests(<folder> LABEL <label> DEPS <targets...> [EXCLUDE <subfolders...>] [SLOW]
#              [PER_TEST <suites...>])
# One GoogleTest executable from the .cpp files under Tests/<folder> (recursively, leaving out the
# listed sub-folders, which are executables of their own), with the folder's LABEL as CTest label
# and name prefix. Each GoogleTest suite is one CTest test whose tests share one process: a test
# process spends about a second starting (the sanitizers, a GL context, shaders, textures) and
# most tests then take milliseconds. The suites named in PER_TEST (with or without the prefix of
# a parameterised instantiation) draw many whole frames on the software renderer, so each of their
# tests is a CTest test of its own that a parallel run can spread. SLOW marks an executable whose
# tests draw whole frames: a first run, with no times recorded yet, starts them before the others.
# The executable holds the libraries DEPS reach (whole), not the whole game, as a sanitizer
# process starts in a time that grows with the program's size.
function(rc_add_tests folder)
  cmake_parse_arguments(ARG "SLOW" "LABEL" "DEPS;EXCLUDE;PER_TEST" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/Tests/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe ${folder})
  string(TOLOWER ${exe} exe)
  set(exe ${exe}_tests)
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${exe} PRIVATE rc_test_common ${ARG_DEPS} GTest::gtest GTest::gmock)
  # A position-dependent executable starts without the millions of relative relocations that the
  # whole program's globals (and the sanitizers' descriptors of them) cost a PIE at every start,
  # and the suite starts one process per test: 0.7 s instead of 1.9 s per start with ASan.
  target_link_options(${exe} PRIVATE -no-pie)
  set_target_properties(${exe} PROPERTIES RC_LINK_OWN_LIBRARIES ON)
  rc_precompile_test_headers(${exe})
  # CTest reads the tests from the include file, which lists them again whenever the executable,
  # the listing script or the include file itself (rewritten when this call's arguments change)
  # is newer than the list, as GoogleTest's PRE_TEST discovery does for the executable.
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  string(REPLACE ";" "|" env "${RC_TEST_ENVIRONMENT}")
  string(REPLACE ";" "|" per_test "${ARG_PER_TEST}")
  set(slow OFF)
  if(ARG_SLOW)
    set(slow ON)
  endif()
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(exe [==[$<TARGET_FILE:${exe}>]==])
set(list_file [==[${list_file}]==])
set(script [==[${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake]==])
set(include_file [==[${include_file}]==])
if(NOT EXISTS \"\${exe}\")
  add_test(${ARG_LABEL}.${exe}_NOT_BUILT ${exe}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS \"\${list_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${list_file}\" OR \"\${script}\" IS_NEWER_THAN \"\${list_file}\"
   OR \"\${include_file}\" IS_NEWER_THAN \"\${list_file}\")
  execute_process(COMMAND [==[${CMAKE_COMMAND}]==] \"-DEXE=\${exe}\" \"-DOUT=\${list_file}\" -DLABEL=${ARG_LABEL}
                          [==[-DPER_TEST=${per_test}]==] [==[-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}]==]
                          -DTIMEOUT=${RC_TEST_TIMEOUT} [==[-DENV=${env}]==] -DSLOW=${slow}
                          -DLIST_TIMEOUT=${RC_TEST_DISCOVERY_TIMEOUT} -P \"\${script}\"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"Could not list the tests of \${exe}\")
  endif()
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
