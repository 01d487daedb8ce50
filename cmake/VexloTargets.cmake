# Helpers that keep the per-folder CMake files short: a folder is one library whose sources are the
# files found in it, and a test folder is one executable per Test*.cpp.

set(VEXLO_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

# With globbed sources and Ninja, AUTOMOC's dependency file only lists the headers it already knew,
# so a header that a pull brings in would never be moc'ed. When a target's list of files changes
# at configure time, its autogen stamp is removed, which makes the autogen step run again.
function(_vexlo_rerun_automoc_on_new_files target sources)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    string(REPLACE ";" "\n" contents "${sources}")
    set(previous "")
    if(EXISTS ${list_file})
        file(READ ${list_file} previous)
    endif()
    if(NOT previous STREQUAL "${contents}")
        file(WRITE ${list_file} "${contents}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# vexlo_add_library(<name> [RECURSIVE] [EXCLUDE <file>...] [DEPENDS <target>...])
# A folder without sources yet becomes an interface library, so dependants can link it already.
function(vexlo_add_library name)
    cmake_parse_arguments(ARG "RECURSIVE" "" "EXCLUDE;DEPENDS" ${ARGN})
    if(ARG_RECURSIVE)
        set(glob GLOB_RECURSE)
    else()
        set(glob GLOB)
    endif()
    file(${glob} sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
    if(compiled)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${VEXLO_SOURCE_ROOT})
        target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
        _vexlo_rerun_automoc_on_new_files(${name} "${sources}")
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${VEXLO_SOURCE_ROOT})
        target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    endif()
endfunction()

# vexlo_add_tests(LABEL <unit|integration|ui> [TIMEOUT <seconds>] [DEPENDS <target>...])
# Every Test*.cpp of the calling folder becomes an executable and a CTest test of the same name.
# Each test runs through tests/support/run-isolated, which gives it a fresh HOME and XDG folders.
# Tests that use the shared desktop session (X server, clipboard, microphone) take one lock, so
# they never run at the same time as each other; unit tests run in parallel.
function(vexlo_add_tests)
    cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "DEPENDS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Test*.cpp)
    foreach(test_source IN LISTS tests)
        get_filename_component(test_name ${test_source} NAME_WE)
        add_executable(${test_name} ${test_source})
        target_link_libraries(${test_name} PRIVATE vexlo_test_support ${ARG_DEPENDS})
        target_compile_definitions(${test_name} PRIVATE
            VEXLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            VEXLO_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
            VEXLO_SHARED_MODELS_DIR="${VEXLO_SHARED_MODELS_DIR}"
            VEXLO_BUILD_RESOURCE_DIR="${VEXLO_RESOURCE_DIR}")
        add_test(NAME ${test_name}
            COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-isolated $<TARGET_FILE:${test_name}>)
        set_tests_properties(${test_name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
        if(NOT ARG_LABEL STREQUAL "unit")
            set_tests_properties(${test_name} PROPERTIES RESOURCE_LOCK desktop-session)
        endif()
    endforeach()
endfunction()

# vexlo_add_fuzz_targets([DEPENDS <target>...])
# Every Fuzz*.cpp of the calling folder is one fuzz target: an LLVMFuzzerTestOneInput that must
# never crash, hang or grow without bound, whatever the bytes. Its seeds are corpus/<name>/.
# With VEXLO_FUZZ it becomes a libFuzzer program (target vexlo_fuzzers builds them all); otherwise
# a program that replays the seeds and a fixed set of variations of them, and a CTest test of
# the label "fuzz".
function(vexlo_add_fuzz_targets)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB targets CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz*.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support/*.h)
    list(FILTER support EXCLUDE REGEX "/ReplayMain\\.cpp$")
    if(VEXLO_FUZZ AND NOT TARGET vexlo_fuzzers)
        add_custom_target(vexlo_fuzzers)
    endif()
    foreach(source IN LISTS targets)
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source} ${support})
        target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
        target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
        if(VEXLO_FUZZ)
            target_link_options(${name} PRIVATE -fsanitize=fuzzer)
            add_dependencies(vexlo_fuzzers ${name})
        else()
            target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/ReplayMain.cpp)
            add_test(NAME ${name}
                COMMAND ${CMAKE_SOURCE_DIR}/tests/support/run-isolated $<TARGET_FILE:${name}>
                        ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
            set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
        endif()
    endforeach()
endfunction()
