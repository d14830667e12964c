# Header-only and Debian-packaged third-party libraries as imported targets.

add_library(rc_thirdparty_headers INTERFACE)
target_include_directories(rc_thirdparty_headers SYSTEM INTERFACE
  /usr/include/concurrentqueue
  /usr/include/stb)
target_compile_definitions(rc_thirdparty_headers INTERFACE
  GLM_FORCE_CXX17
  RAPIDJSON_HAS_STDSTRING=1)

pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
