# rc_add_shaders(<target> FUNCTION <name> FILES <hlsl files...>)
# Compiles each HLSL stage (file name ending in _VS, _GS or _PS, entry point "main") at build time
# into GLSL 4.50 plus a reflection record (cmake/compile_shaders.py) and adds one generated source
# to <target> whose function <name>() (declared in the generated <name>.h) lists the stage blobs
# for ID3D11Device::Create*Shader and D3DReflect.
find_program(RC_GLSLANG glslangValidator REQUIRED)
find_program(RC_SPIRV_CROSS spirv-cross REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(rc_add_shaders target)
  cmake_parse_arguments(ARG "" "FUNCTION" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/shaders_${target})
  set(files)
  set(headers)
  foreach(f IN LISTS ARG_FILES)
    get_filename_component(abs ${f} ABSOLUTE)
    list(APPEND files ${abs})
    # Headers beside a stage (included with #include "...") rebuild the stages when they change.
    get_filename_component(dir ${abs} DIRECTORY)
    file(GLOB dir_headers CONFIGURE_DEPENDS ${dir}/*.hlsli)
    list(APPEND headers ${dir_headers})
  endforeach()
  list(REMOVE_DUPLICATES headers)
  set(script ${PROJECT_SOURCE_DIR}/cmake/compile_shaders.py)
  add_custom_command(
    OUTPUT ${out_dir}/${ARG_FUNCTION}.cpp ${out_dir}/${ARG_FUNCTION}.h
    COMMAND Python3::Interpreter ${script} --function ${ARG_FUNCTION} --out-dir ${out_dir}
            --glslang ${RC_GLSLANG} --spirv-cross ${RC_SPIRV_CROSS} ${files}
    DEPENDS ${files} ${headers} ${script}
    COMMENT "Compiling shaders of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out_dir}/${ARG_FUNCTION}.cpp ${out_dir}/${ARG_FUNCTION}.h)
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()
