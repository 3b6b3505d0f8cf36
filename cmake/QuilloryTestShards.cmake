# Read by ctest (through the include file quillory_test_suite writes for each
# test executable): the executable's GoogleTest tests become ctest tests.
#
# Most tests run in shards: a few processes for each executable, each running
# its share of the tests (every SHARD_SIZE-th of them) one after the other,
# the test main giving each test the state a fresh process would
# (tests/support/test_main.cpp). Starting a process costs more than most
# tests do, under the sanitizers above all. A test that matches one of the
# ALONE patterns (GoogleTest filter patterns: quillory_test_alone), and every
# test chained to others by a fixture (quillory_test_step), runs in a
# process of its own, as the ctest test "<suite>.<Suite>.<Test>".
#
# A shard is "<suite>.shard_<k>_of_<n>"; its output (ctest
# --output-on-failure) names each test it runs and the tests that failed.
# SHARD_SIZE 1, or QUILLORY_TEST_SHARD_SIZE=1 in ctest's environment, runs
# every test in a process of its own under its own name, so that one test can
# be picked by name:
#     QUILLORY_TEST_SHARD_SIZE=1 ctest -R 'mainwindow_tests\.SavingTest\.'
#
# quillory_shard_tests(SUITE <name> CMAKE <cmake> EXECUTABLE <file> WORKING_DIRECTORY <dir>
#                      LIST_FILE <file> SHARD_SIZE <n> TIMEOUT <s> SHARD_TIMEOUT <s>
#                      ENVIRONMENT <var=value...> ALONE <pattern...>
#                      STEPS <Suite.Test|makes|needs...>)

# A GoogleTest filter pattern (* and ?) as a regular expression.
function(quillory_pattern_regex out pattern)
  string(REGEX REPLACE "([][.+^$()|\\\\])" "\\\\\\1" regex "${pattern}")
  string(REPLACE "*" ".*" regex "${regex}")
  string(REPLACE "?" "." regex "${regex}")
  set(${out} "^${regex}$" PARENT_SCOPE)
endfunction()

# The names of the executable's tests ("Suite.Test"), listed by the
# executable itself once each time it is built, kept in <list_file>.
function(quillory_listed_tests out cmake executable list_file environment)
  if(NOT EXISTS "${list_file}" OR NOT "${list_file}" IS_NEWER_THAN "${executable}")
    execute_process(COMMAND "${cmake}" -E env ${environment} "${executable}" --gtest_list_tests
                    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${executable} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
    endif()
    # "Suite." lines, each followed by its "  Test" lines; a parameterised
    # or typed one ends in "  # GetParam() = ..." or "  # TypeParam = ...".
    string(REPLACE ";" "\\;" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(names "")
    set(suite "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "  +#.*$" "" line "${line}")
      if(line MATCHES "^([^ ]+)\\.$")
        set(suite "${CMAKE_MATCH_1}")
      elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
        list(APPEND names "${suite}.${CMAKE_MATCH_1}")
      endif()
    endforeach()
    file(WRITE "${list_file}" "${names}")
  endif()
  file(READ "${list_file}" names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

function(quillory_shard_tests)
  cmake_parse_arguments(ARG "" "SUITE;CMAKE;EXECUTABLE;WORKING_DIRECTORY;LIST_FILE;SHARD_SIZE;TIMEOUT;SHARD_TIMEOUT"
                        "ENVIRONMENT;ALONE;STEPS" ${ARGN})
  if(NOT EXISTS "${ARG_EXECUTABLE}")
    add_test(${ARG_SUITE}_NOT_BUILT ${ARG_SUITE}_NOT_BUILT)
    return()
  endif()
  set(size ${ARG_SHARD_SIZE})
  if(DEFINED ENV{QUILLORY_TEST_SHARD_SIZE} AND "$ENV{QUILLORY_TEST_SHARD_SIZE}" MATCHES "^[1-9][0-9]*$")
    set(size $ENV{QUILLORY_TEST_SHARD_SIZE})
  endif()
  quillory_listed_tests(tests "${ARG_CMAKE}" "${ARG_EXECUTABLE}" "${ARG_LIST_FILE}" "${ARG_ENVIRONMENT}")

  set(alone_regexes "")
  foreach(pattern IN LISTS ARG_ALONE)
    quillory_pattern_regex(regex "${pattern}")
    list(APPEND alone_regexes "${regex}")
  endforeach()
  set(step_names "")
  foreach(step IN LISTS ARG_STEPS)
    string(REPLACE "|" ";" fields "${step}")
    list(GET fields 0 name)
    list(APPEND step_names "${name}")
  endforeach()

  set(alone "")
  set(shared "")
  foreach(test IN LISTS tests)
    set(own FALSE)
    if(size EQUAL 1 OR test IN_LIST step_names)
      set(own TRUE)
    endif()
    foreach(regex IN LISTS alone_regexes)
      if(test MATCHES "${regex}")
        set(own TRUE)
      endif()
    endforeach()
    if(own)
      list(APPEND alone "${test}")
    else()
      list(APPEND shared "${test}")
    endif()
  endforeach()

  foreach(test IN LISTS alone)
    set(name "${ARG_SUITE}.${test}")
    add_test("${name}" "${ARG_EXECUTABLE}" "--gtest_filter=${test}")
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                         ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_TIMEOUT}
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
  foreach(step IN LISTS ARG_STEPS)
    string(REPLACE "|" ";" fields "${step}")
    list(GET fields 0 test)
    list(GET fields 1 makes)
    list(GET fields 2 needs)
    if(NOT test IN_LIST alone)
      continue()
    endif()
    if(NOT makes STREQUAL "-")
      set_tests_properties("${ARG_SUITE}.${test}" PROPERTIES FIXTURES_SETUP "${makes}")
    endif()
    if(NOT needs STREQUAL "-")
      set_tests_properties("${ARG_SUITE}.${test}" PROPERTIES FIXTURES_REQUIRED "${needs}")
    endif()
  endforeach()

  # Every size-th test goes to the same shard, so that the slow tests of a
  # suite spread over the shards.
  list(LENGTH shared count)
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR shards "(${count} + ${size} - 1) / ${size}")
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(filter "")
    set(index ${shard})
    while(index LESS count)
      list(GET shared ${index} test)
      list(APPEND filter "${test}")
      math(EXPR index "${index} + ${shards}")
    endwhile()
    list(JOIN filter ":" filter)
    math(EXPR number "${shard} + 1")
    set(name "${ARG_SUITE}.shard_${number}_of_${shards}")
    add_test("${name}" "${ARG_EXECUTABLE}" "--gtest_filter=${filter}")
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}"
                         ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT ${ARG_SHARD_TIMEOUT})
  endforeach()
endfunction()
