# Header-only and Debian-packaged third-party libraries as imported targets.

add_library(rc_thirdparty_headers INTERFACE)
target_include_directories(rc_thirdparty_headers SYSTEM INTERFACE
  /usr/include/concurrentqueue
  /usr/include/stb)
target_compile_definitions(rc_thirdparty_headers INTERFACE
  GLM_FORCE_CXX17
  RAPIDJSON_HAS_STDSTRING=1)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

# Dear ImGui 1.86 from Debian's libimgui-dev: the core, the demo window and the SDL2 and OpenGL 3
# back ends come prebuilt in its static library (the back ends' headers are under backends/).
# The renderer back end the program uses is our own over the Direct3D 11 layer (Source/Editor);
# the OpenGL 3 one only serves the benchmark's comparison.
pkg_check_modules(IMGUI REQUIRED imgui)
pkg_get_variable(RC_IMGUI_INCLUDEDIR imgui includedir)
add_library(rc_imgui INTERFACE)
target_include_directories(rc_imgui SYSTEM INTERFACE ${RC_IMGUI_INCLUDEDIR} ${RC_IMGUI_INCLUDEDIR}/backends)
find_library(RC_IMGUI_LIBRARY NAMES libimgui.a imgui REQUIRED)
# Its font packing calls Debian's shared stb library.
target_link_libraries(rc_imgui INTERFACE ${RC_IMGUI_LIBRARY} stb SDL2::SDL2 ${CMAKE_DL_LIBS})
