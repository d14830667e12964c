# Run by CTest (through the include file rc_add_tests writes) when a test executable is newer than
# its list: asks the executable for its tests and writes one CTest test per GoogleTest suite, whose
# tests then share one process, or one per test for the suites named in PER_TEST.
#
# -D EXE=<test executable> -D OUT=<file to write> -D LABEL=<label and name prefix>
# -D PER_TEST=<suite names, |-separated, matched with or without an instantiation prefix>
# -D WORKDIR=<working directory> -D TIMEOUT=<seconds> -D ENV=<environment, |-separated>
# -D SLOW=<ON for an executable whose tests draw whole frames> -D LIST_TIMEOUT=<seconds>

cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" PER_TEST "${PER_TEST}")
string(REPLACE "|" ";" ENV "${ENV}")

execute_process(COMMAND "${EXE}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}" TIMEOUT ${LIST_TIMEOUT}
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${errors}")
endif()

# The listing: "Suite." lines (with "  # TypeParam = ..." for typed suites), then one indented
# line per test ("  Name" or "  Name/0  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][^ ]*)\\.(  #.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(tests_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)" AND DEFINED suite)
    list(APPEND tests_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

function(bracket out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

bracket(exe_text "${EXE}")
bracket(dir_text "${WORKDIR}")
set(script "")
function(add_one name filter cost)
  bracket(name_text "${name}")
  bracket(filter_text "--gtest_filter=${filter}")
  set(props "LABELS ${LABEL} TIMEOUT ${TIMEOUT} COST ${cost} WORKING_DIRECTORY ${dir_text}")
  if(ENV)
    string(APPEND props " ENVIRONMENT \"${ENV}\"")
  endif()
  string(APPEND script "add_test(${name_text} ${exe_text} ${filter_text})\n"
                       "set_tests_properties(${name_text} PROPERTIES ${props})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

foreach(suite IN LISTS suites)
  set(enabled "")
  foreach(test IN LISTS tests_${suite})
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "(^|/)DISABLED_")
      list(APPEND enabled "${test}")
    endif()
  endforeach()
  if(NOT enabled)
    continue()
  endif()
  string(REGEX REPLACE "^.*/" "" bare "${suite}")
  if(suite IN_LIST PER_TEST OR bare IN_LIST PER_TEST)
    # Each of these draws many whole frames: alone, they spread over the parallel run and start
    # first on a run with no recorded times.
    foreach(test IN LISTS enabled)
      add_one("${LABEL}.${suite}.${test}" "${suite}.${test}" 100)
    endforeach()
  else()
    list(LENGTH enabled count)
    if(SLOW)
      math(EXPR count "${count} * 10")
    endif()
    add_one("${LABEL}.${suite}" "${suite}.*" ${count})
  endif()
endforeach()

file(WRITE "${OUT}" "${script}")
