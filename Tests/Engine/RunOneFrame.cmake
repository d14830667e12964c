# Runs the game with "+fps_max 30 +cvar_save_all vars.cfg +quit" in a fresh folder and checks
# that it exits 0 after writing the file, without reporting leaked components or live graphics
# objects. The run starts in desktop full screen, so showing the window resizes the swap chain:
# that must not fail a render target's texture.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# No time limit of its own: a sanitizer build on a busy machine may take minutes to start, and the
# run is waited for until it ends (the test's own TIMEOUT only guards against a hang).
execute_process(COMMAND ${GAME} +fps_max 30 +cvar_save_all vars.cfg +quit
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "exit ${result}\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/vars.cfg)
  message(FATAL_ERROR "vars.cfg was not written\n${out}\n${err}")
endif()
file(READ ${WORK}/vars.cfg saved)
if(NOT saved MATCHES "(^|\n)fps_max 30\n")
  message(FATAL_ERROR "fps_max 30 not saved:\n${saved}")
endif()
if("${out}${err}" MATCHES "Live objects of the D3D11 layer|D3D11 WARNING: Live ")
  message(FATAL_ERROR "live graphics objects reported\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "Leaked component")
  message(FATAL_ERROR "leaks reported\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "Failed to create texture \"_rt_|m_InternalTexture was nullptr")
  message(FATAL_ERROR "a render target's texture failed to load\n${out}\n${err}")
endif()
