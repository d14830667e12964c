# Runs the game as "-level Level_1.json +save -r Level_1.json +quit" on a copy of the data folder.
# The start-up commands run while Level_1 still waits behind its loading screen; the save must
# write Level_1 itself, so the file comes out as shipped (the shipped file is in the saved form).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA}/ DESTINATION ${WORK}/Data)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)

execute_process(COMMAND ${GAME} -level Level_1.json +save -r Level_1.json +quit
  WORKING_DIRECTORY ${WORK}/Data RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit ${result}\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "The level switch is completed before levels/Level_1.json is saved")
  message(FATAL_ERROR "the save did not run while Level_1 waited behind its loading screen\n${out}\n${err}")
endif()
file(READ ${DATA}/levels/Level_1.json shipped)
file(READ ${WORK}/Data/levels/Level_1.json saved)
if(NOT "${saved}\n" STREQUAL "${shipped}")
  string(JSON count ERROR_VARIABLE problem LENGTH "${saved}" GameObjects)
  message(FATAL_ERROR "Level_1.json changed (${count} objects${problem})\n${out}\n${err}")
endif()
