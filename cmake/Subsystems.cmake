# rc_add_subsystem(<name> DIR <folder> [DEPS <targets...>] [EXCLUDE <subfolders...>])
# Makes the static library rc_<name> from every .cpp under Source/<folder> (recursively),
# leaving out the listed sub-folders, which are libraries of their own.
function(rc_add_subsystem name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/Source/${ARG_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c ${dir}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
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
  set_property(GLOBAL APPEND PROPERTY RC_LIBRARIES rc_${name})
  target_include_directories(rc_${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(rc_${name} PUBLIC ${ARG_DEPS})
endfunction()

# rc_add_tests(<folder> LABEL <label> DEPS <targets...> [SUITES <label>=<filter>...])
# One GoogleTest executable from the .cpp files directly in Tests/<folder>, labelled for CTest.
# A folder that holds tests of several subsystems (the component types) names each other
# subsystem's test suites with a GoogleTest filter ("audio=Audio*:Speaker*"); those tests get
# that label and prefix, the rest get LABEL.
function(rc_add_tests folder)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS;SUITES" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/Tests/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" exe ${folder})
  string(TOLOWER ${exe} exe)
  set(exe ${exe}_tests)
  add_executable(${exe} ${sources})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/Tests ${PROJECT_SOURCE_DIR}/Source)
  target_link_libraries(${exe} PRIVATE rc_test_common ${ARG_DEPS} GTest::gtest GTest::gmock)
  set(others "")
  foreach(entry IN LISTS ARG_SUITES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 label)
    list(GET parts 1 filter)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      TEST_FILTER "${filter}"
      TEST_PREFIX "${label}."
      PROPERTIES LABELS ${label} TIMEOUT 300)
    if(others)
      string(APPEND others ":")
    endif()
    string(APPEND others "${filter}")
  endforeach()
  set(rest "*")
  if(others)
    set(rest "*-${others}")
  endif()
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    TEST_FILTER "${rest}"
    TEST_PREFIX "${ARG_LABEL}."
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300)
endfunction()
