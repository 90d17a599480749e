# libFLAC, the reference FLAC encoder, as the imported target FLAC::FLAC.
# Windows: Debian's source package of flac, built once for the MinGW-w64 target
# into the build folder's deps/ by scripts/build_flac.sh and linked statically.
# Native builds (tests, sanitizers): Debian's libflac-dev.
if(WIN32)
  set(TARVELLO_DEPS_DIR "${PROJECT_SOURCE_DIR}/build/deps" CACHE PATH
      "Where the dependencies built for the MinGW-w64 target are kept, shared by the build folders")
  set(flac_prefix "${TARVELLO_DEPS_DIR}/flac/mingw")
  if(NOT EXISTS "${flac_prefix}/built")
    message(STATUS "Building libFLAC for MinGW-w64 from Debian's source package (once)")
  endif()
  execute_process(COMMAND "${PROJECT_SOURCE_DIR}/scripts/build_flac.sh" "${TARVELLO_DEPS_DIR}"
                          "${CMAKE_TOOLCHAIN_FILE}"
                  RESULT_VARIABLE built)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "libFLAC could not be built for MinGW-w64 (scripts/build_flac.sh)")
  endif()
  file(STRINGS "${flac_prefix}/version" TARVELLO_FLAC_VERSION LIMIT_COUNT 1)
  set(TARVELLO_FLAC_LICENSE "${flac_prefix}/COPYING.Xiph")
  add_library(FLAC::FLAC STATIC IMPORTED GLOBAL)
  set_target_properties(FLAC::FLAC PROPERTIES
    IMPORTED_LOCATION "${flac_prefix}/lib/libFLAC.a"
    INTERFACE_INCLUDE_DIRECTORIES "${flac_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS FLAC__NO_DLL)
  message(STATUS "libFLAC ${TARVELLO_FLAC_VERSION}: ${flac_prefix}")
else()
  find_path(TARVELLO_FLAC_INCLUDE FLAC/stream_encoder.h REQUIRED)
  find_library(TARVELLO_FLAC_LIBRARY FLAC REQUIRED)
  add_library(FLAC::FLAC UNKNOWN IMPORTED GLOBAL)
  set_target_properties(FLAC::FLAC PROPERTIES
    IMPORTED_LOCATION "${TARVELLO_FLAC_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${TARVELLO_FLAC_INCLUDE}")
endif()
