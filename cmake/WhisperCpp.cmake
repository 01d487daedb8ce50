# whisper.cpp 1.9.1: libwhisper (Whisper and Silero VAD), libparakeet (Parakeet TDT) and the
# whisper-cli tool. A system installation is used when it has all three; otherwise
# scripts/build-whisper-cpp builds the pinned source once into the user's cache.
#
# Provides the targets Vexlo::Whisper and Vexlo::Parakeet and the variables VEXLO_WHISPER_CLI,
# VEXLO_PARAKEET_CLI and VEXLO_WHISPER_FLAGS (the last two for the benchmark).

set(VEXLO_WHISPER_MINIMUM_VERSION 1.9.1)

find_package(whisper ${VEXLO_WHISPER_MINIMUM_VERSION} CONFIG QUIET)
find_library(VEXLO_SYSTEM_PARAKEET_LIBRARY parakeet)
find_path(VEXLO_SYSTEM_PARAKEET_INCLUDE_DIR parakeet.h)
find_program(VEXLO_SYSTEM_WHISPER_CLI whisper-cli)

if(whisper_FOUND AND VEXLO_SYSTEM_PARAKEET_LIBRARY AND VEXLO_SYSTEM_PARAKEET_INCLUDE_DIR
   AND VEXLO_SYSTEM_WHISPER_CLI)
    message(STATUS "whisper.cpp: using the system installation ${whisper_VERSION}")
    add_library(Vexlo::Whisper INTERFACE IMPORTED)
    target_link_libraries(Vexlo::Whisper INTERFACE whisper)
    add_library(Vexlo::Parakeet UNKNOWN IMPORTED)
    set_target_properties(Vexlo::Parakeet PROPERTIES
        IMPORTED_LOCATION ${VEXLO_SYSTEM_PARAKEET_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${VEXLO_SYSTEM_PARAKEET_INCLUDE_DIR})
    target_link_libraries(Vexlo::Parakeet INTERFACE whisper)
    set(VEXLO_WHISPER_CLI ${VEXLO_SYSTEM_WHISPER_CLI})
    find_program(VEXLO_PARAKEET_CLI parakeet-cli)
    set(VEXLO_WHISPER_FLAGS "system installation")
    return()
endif()

execute_process(
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-whisper-cpp
    OUTPUT_VARIABLE _whisper_output
    RESULT_VARIABLE _whisper_result
    OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _whisper_result EQUAL 0)
    message(FATAL_ERROR "whisper.cpp: scripts/build-whisper-cpp failed (${_whisper_result})")
endif()
string(REGEX REPLACE ".*\n" "" VEXLO_WHISPER_PREFIX "${_whisper_output}")
message(STATUS "whisper.cpp: using the cached build in ${VEXLO_WHISPER_PREFIX}")

function(_vexlo_import_static name file)
    add_library(${name} STATIC IMPORTED)
    set_target_properties(${name} PROPERTIES
        IMPORTED_LOCATION ${VEXLO_WHISPER_PREFIX}/lib/${file}
        INTERFACE_INCLUDE_DIRECTORIES ${VEXLO_WHISPER_PREFIX}/include)
endfunction()

_vexlo_import_static(Vexlo::GgmlBase libggml-base.a)
_vexlo_import_static(Vexlo::GgmlCpu libggml-cpu.a)
_vexlo_import_static(Vexlo::Ggml libggml.a)
_vexlo_import_static(Vexlo::Whisper libwhisper.a)
_vexlo_import_static(Vexlo::Parakeet libparakeet.a)
_vexlo_import_static(Vexlo::WhisperCommon libcommon.a)
# The cached build runs ggml's threads on OpenMP (libgomp of the toolchain).
find_package(OpenMP REQUIRED COMPONENTS C CXX)
target_link_libraries(Vexlo::GgmlBase INTERFACE OpenMP::OpenMP_CXX Threads::Threads m ${CMAKE_DL_LIBS})
target_link_libraries(Vexlo::GgmlCpu INTERFACE Vexlo::GgmlBase)
target_link_libraries(Vexlo::Ggml INTERFACE Vexlo::GgmlCpu Vexlo::GgmlBase)
target_link_libraries(Vexlo::Whisper INTERFACE Vexlo::Ggml)
target_link_libraries(Vexlo::Parakeet INTERFACE Vexlo::Ggml)
target_link_libraries(Vexlo::WhisperCommon INTERFACE Vexlo::Whisper)

set(VEXLO_WHISPER_CLI ${VEXLO_WHISPER_PREFIX}/bin/whisper-cli)
# whisper.cpp's own Parakeet tool, for the benchmark's comparison only.
set(VEXLO_PARAKEET_CLI ${VEXLO_WHISPER_PREFIX}/bin/parakeet-cli)
file(READ ${VEXLO_WHISPER_PREFIX}/FLAGS VEXLO_WHISPER_FLAGS)
string(STRIP "${VEXLO_WHISPER_FLAGS}" VEXLO_WHISPER_FLAGS)
