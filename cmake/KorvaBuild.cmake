# Shared compiler settings and the test helper used by every package.

function(korva_configure_target target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${KORVA_WARNINGS_AS_ERRORS}>:/WX>)
    else()
        target_compile_options(${target} PRIVATE
            -Wall -Wextra -Wpedantic -Wno-missing-field-initializers -Wnon-virtual-dtor -Wcast-qual
            $<$<BOOL:${KORVA_WARNINGS_AS_ERRORS}>:-Werror>)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

if(KORVA_SANITIZE AND NOT MSVC)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz preset: every library carries libFuzzer's coverage hooks and both sanitizers; only the fuzz
# executables link libFuzzer itself (fuzz/CMakeLists.txt).
if(KORVA_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KORVA_BUILD_FUZZERS needs clang and its libFuzzer: configure with the fuzz preset")
    endif()
    # -fsanitize=function is left out: clang 14 cannot compile the coroutine sources with it
    # ("Cannot represent a difference across sections").
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# korva_add_test(NAME name SOURCES ... LIBRARIES ... LABELS unit|integration|ui [ENVIRONMENT ...] [WRAPPER cmd...]
#                [SCENE_GRAPH])
# SCENE_GRAPH: the test (or the application it starts) shows pictures through Qt Quick's scene graph.
function(korva_add_test)
    cmake_parse_arguments(T "SCENE_GRAPH" "NAME" "SOURCES;LIBRARIES;LABELS;ENVIRONMENT;WRAPPER" ${ARGN})
    if(NOT KORVA_BUILD_TESTS)
        return()
    endif()
    qt_add_executable(${T_NAME} ${T_SOURCES})
    korva_configure_target(${T_NAME})
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBRARIES})
    set_target_properties(${T_NAME} PROPERTIES MACOSX_BUNDLE OFF)
    add_test(NAME ${T_NAME} COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_NAME}>)
    # No test reaches the machine's sound server (nor starts one): the chime's tests bring their own.
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVA_DISABLE_UPDATE_CHECKS=1;KORVA_UPDATE_MANIFEST_URL=http://127.0.0.1:9/korva/pos/version.json;KORVA_SCAN_PREFIXES=127.0.1;QT_QUICK_BACKEND=software;PULSE_SERVER=unix:${PROJECT_BINARY_DIR}/no-sound-server;${T_ENVIRONMENT}")
    # Leaks of the system's libraries that no code of ours can free (cmake/lsan.supp says which).
    if(KORVA_SANITIZE AND NOT MSVC)
        set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
        # Qt is built without frame pointers: only the slow unwinder records an allocation through its
        # frames, deeply enough for the suppression of the scene graph's texture cache to apply. It
        # triples the time of every allocation, so only where pictures are shown.
        if(T_SCENE_GRAPH)
            set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT
                "ASAN_OPTIONS=fast_unwind_on_malloc=0:malloc_context_size=16")
        endif()
    endif()
endfunction()

# korva_add_benchmark(NAME name SOURCES ... LIBRARIES ...): an executable that measures and prints
# its ratio against a target; run them with scripts/bench (they are not part of the test suite).
function(korva_add_benchmark)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT KORVA_BUILD_TESTS OR NOT KORVA_BUILD_BENCHMARKS)
        return()
    endif()
    qt_add_executable(${B_NAME} ${B_SOURCES})
    korva_configure_target(${B_NAME})
    target_link_libraries(${B_NAME} PRIVATE ${B_LIBRARIES})
    set_target_properties(${B_NAME} PROPERTIES MACOSX_BUNDLE OFF RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/benchmarks")
endfunction()
