# The version and build number, for --version and the updater: a generated header behind the
# interface library KorvaBuildInfo.

set(KORVA_BUILD_NUMBER 1 CACHE STRING "Build number the updater compares (a whole number, raised for every build handed out)")
if(NOT KORVA_BUILD_NUMBER MATCHES "^(0|[1-9][0-9]*)$")
    message(FATAL_ERROR "KORVA_BUILD_NUMBER must be a whole number, not \"${KORVA_BUILD_NUMBER}\"")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/korva_build_info.h.in"
    "${PROJECT_BINARY_DIR}/generated/korva_build_info.h" @ONLY)
add_library(KorvaBuildInfo INTERFACE)
target_include_directories(KorvaBuildInfo INTERFACE "${PROJECT_BINARY_DIR}/generated")
target_link_libraries(KorvaBuildInfo INTERFACE Qt6::Core)
