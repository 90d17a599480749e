# Read by CTest (through the test folder's TEST_INCLUDE_FILES) each time it
# lists or runs the tests: adds one test for each GoogleTest test of every
# Windows test program, as the program itself lists them (or one for each of
# its suites, for a program whose tests take less time than its start). The
# lists are made under Wine inside the private test environment, once per
# build of a program: by the build (windows_test_lists), or here for a program
# whose list is missing or older than it.
#
# Expects, set by the generated file that includes this one:
#   tarvello_test_programs           names of the test programs
#   tarvello_program_<name>          its .exe
#   tarvello_command_<name>          what runs it: wrapper and emulator
#   tarvello_environment_<name>      the test environment it runs in (run_test.sh):
#                                    the fixture environment.<environment>
#   tarvello_properties_<test>       extra test properties for one test
#   tarvello_moved_<test>            the environment of one test that runs in
#                                    another than its program's
#   tarvello_by_suite_<name>         TRUE: one test for each suite of the program
#   tarvello_cost_<name>             the COST of each of its tests
#   tarvello_list_dir, tarvello_work_dir, tarvello_emulator,
#   tarvello_list_script, tarvello_testenv, tarvello_testenv_dir

set(stale "")
foreach(name IN LISTS tarvello_test_programs)
  set(list_file "${tarvello_list_dir}/${name}.tests")
  set(program "${tarvello_program_${name}}")
  if(EXISTS "${program}" AND (NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"))
    list(APPEND stale "${program}")
  endif()
endforeach()

if(stale)
  file(MAKE_DIRECTORY "${tarvello_list_dir}")
  if(DEFINED ENV{TARVELLO_TESTENV})
    set(runner "")
  else()
    # Outside the test environment (ctest -N on its own): Wine gets its private
    # prefix there too, never the user's own.
    set(runner "${tarvello_testenv}" "${tarvello_testenv_dir}")
  endif()
  execute_process(COMMAND ${runner} "${tarvello_list_script}" "${tarvello_list_dir}" "${tarvello_emulator}"
                          ${stale}
                  RESULT_VARIABLE listed TIMEOUT 600)
endif()

foreach(name IN LISTS tarvello_test_programs)
  set(list_file "${tarvello_list_dir}/${name}.tests")
  set(environment "${tarvello_environment_${name}}")
  if(NOT EXISTS "${list_file}")
    # No list: one test that fails and says so; the listing's errors are in the .err file.
    add_test("${name}.NOT_LISTED" sh -c "cat \"$1.err\" >&2; echo \"no test list for $2\" >&2; exit 1" sh
             "${list_file}" "${name}")
    continue()
  endif()
  file(STRINGS "${list_file}" lines)
  set(suite "")
  set(tests "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[\r ]*#.*$" "" line "${line}")
    string(REGEX REPLACE "\r" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  +([^ ]+)$" AND NOT suite STREQUAL "")
      set(test "${suite}.${CMAKE_MATCH_1}")
      # Left out, as GoogleTest itself leaves it out.
      if(test MATCHES "(^|\\.|/)DISABLED_")
        continue()
      endif()
      if(tarvello_by_suite_${name})
        set(test "${suite}.*")
      endif()
      list(APPEND tests "${test}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tests)
  foreach(test IN LISTS tests)
    string(REGEX REPLACE "\\.\\*$" "" ctest_name "${name}.${test}")
    set(test_environment "${environment}")
    set(command ${tarvello_command_${name}})
    if(DEFINED "tarvello_moved_${ctest_name}")
      # The command starts with run_test.sh and the environment's name.
      set(test_environment "${tarvello_moved_${ctest_name}}")
      list(REMOVE_AT command 1)
      list(INSERT command 1 "${test_environment}")
    endif()
    add_test("${ctest_name}" ${command} "${tarvello_program_${name}}" "--gtest_filter=${test}")
    # One test of an environment at a time: they share its prefix, desktop and
    # sound card. Two process slots each (tests/windows/CMakeLists.txt).
    set_tests_properties("${ctest_name}" PROPERTIES WORKING_DIRECTORY "${tarvello_work_dir}"
                                                    RESOURCE_LOCK "${test_environment}"
                                                    FIXTURES_REQUIRED "environment.${test_environment}"
                                                    COST "${tarvello_cost_${name}}"
                                                    PROCESSORS 2)
    if(DEFINED "tarvello_properties_${ctest_name}")
      set_tests_properties("${ctest_name}" PROPERTIES ${tarvello_properties_${ctest_name}})
    endif()
  endforeach()
endforeach()
