# Helpers for tests and fuzz targets.

# Qt wants a private runtime folder (mode 0700); without one every test program that starts a
# Qt application warns. Tests with a TemporaryHome use the one in their temporary folder.
set(NIRQ_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${NIRQ_TEST_RUNTIME_DIR})
file(CHMOD ${NIRQ_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# Environment every test runs in: no display, no sound card, no real home folder.
set(NIRQ_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen
    SDL_AUDIODRIVER=dummy
    XDG_RUNTIME_DIR=${NIRQ_TEST_RUNTIME_DIR}
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1)

# nirq_add_gtest(NAME SOURCES ... LIBS ...)
# Builds a GoogleTest executable and registers each of its tests with CTest.
function(nirq_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # The discovery step splits list-valued properties into separate arguments, so the
  # environment is set by a file that CTest reads after the discovered tests.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${NIRQ_TEST_ENVIRONMENT}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# nirq_lock_x_server(TARGET REGEX)
# The discovered tests of TARGET whose names match REGEX start X servers, buses and windows of
# their own: CTest runs them one at a time, as a loaded machine running several at once made the
# windows' start fail now and then.
function(nirq_lock_x_server target regex)
  set(lock_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_x_server_lock.cmake)
  file(WRITE ${lock_file}
    "foreach(test IN LISTS ${target}_TESTS)\n"
    "  if(test MATCHES \"${regex}\")\n"
    "    set_tests_properties(\${test} PROPERTIES RESOURCE_LOCK x-server)\n"
    "  endif()\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${lock_file})
endfunction()

# nirq_add_fuzzer(NAME SOURCES ... LIBS ...)
# A fuzz target defines LLVMFuzzerTestOneInput. With NIRQ_FUZZ it is linked with libFuzzer;
# otherwise with a small driver that replays files, and CTest replays its seed corpus
# fuzz/corpus/NAME, so every test run (also under the sanitizers) checks the corpus.
function(nirq_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(nirq_fuzzers ${name})
  if(NIRQ_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    add_test(NAME fuzz_replay.${name}
             COMMAND ${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz_replay.${name} PROPERTIES
                         ENVIRONMENT "${NIRQ_TEST_ENVIRONMENT}" TIMEOUT 600)
  endif()
endfunction()

# nirq_add_subdirectories()
# Adds every folder below the current one that has a CMakeLists.txt, so that a new subsystem's
# tests, tools, benchmarks or fuzz targets join by creating their folder.
function(nirq_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS entries)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
