# rc_add_shaders(<target> FUNCTION <name> FILES <hlsl files...>)
# Compiles each HLSL stage (file name ending in _VS, _GS or _PS, entry point "main") at build time
# into GLSL 4.50 plus a reflection record (cmake/compile_shaders.py) and adds one generated source
# to <target> whose function <name>() (declared in the generated <name>.h) lists the stage blobs
# for ID3D11Device::Create*Shader and D3DReflect. A stage with an "// Options: A B ..." line is also
# built once per other combination of those switches, as "<stage>@<mask>" (see compile_shaders.py).
# With LAYOUTS <header>, the generated <header>.h (included by the target and those that link it)
# holds each constant buffer of the stages as a C++ structure in namespace NAMESPACE (default
# Graphics) at the HLSL byte offsets, checked by static_asserts; INCLUDES names the headers that
# define structures the constant buffers hold.
find_program(RC_GLSLANG glslangValidator REQUIRED)
find_program(RC_SPIRV_CROSS spirv-cross REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(rc_add_shaders target)
  cmake_parse_arguments(ARG "" "FUNCTION;LAYOUTS;NAMESPACE" "FILES;INCLUDES" ${ARGN})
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
  set(outputs ${out_dir}/${ARG_FUNCTION}.cpp ${out_dir}/${ARG_FUNCTION}.h)
  set(layout_args)
  set(scope PRIVATE)
  if(ARG_LAYOUTS)
    list(APPEND outputs ${out_dir}/${ARG_LAYOUTS}.h)
    list(APPEND layout_args --layouts ${ARG_LAYOUTS})
    if(ARG_NAMESPACE)
      list(APPEND layout_args --layout-namespace ${ARG_NAMESPACE})
    endif()
    foreach(include IN LISTS ARG_INCLUDES)
      list(APPEND layout_args --layout-include ${include})
    endforeach()
    set(scope PUBLIC)
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND Python3::Interpreter ${script} --function ${ARG_FUNCTION} --out-dir ${out_dir}
            --glslang ${RC_GLSLANG} --spirv-cross ${RC_SPIRV_CROSS} ${layout_args} ${files}
    DEPENDS ${files} ${headers} ${script}
    COMMENT "Compiling shaders of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${outputs})
  target_include_directories(${target} ${scope} ${out_dir})
endfunction()
