# Helpers shared by every folder: one static library per source folder,
# one GoogleTest executable per test folder.

include(GoogleTest)

set(QUILLORY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUILLORY_WARNINGS -Wshadow=local)
endif()
if(QUILLORY_WERROR)
  list(APPEND QUILLORY_WARNINGS -Werror)
endif()

# What every test process runs with: headless Qt, and leak detection with the
# suppressions of the libraries we do not own.
set(QUILLORY_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# With Ninja, the automatic moc step reruns only when a file it scanned
# before changes: a header (or a test file) added to a folder would never reach moc in an
# existing build folder. The folder's globs re-run the configuration when a
# file comes or goes; then the step's stamp is removed so that it runs again.
function(quillory_rescan_moc_on_new_headers target headers)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_headers.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${headers}")
    file(WRITE ${list_file} "${headers}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# quillory_folder_library(<target> LIBS <libs...>)
# Builds every .cpp of the calling folder (not of its subfolders).
function(quillory_folder_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_compile_options(${target} PRIVATE ${QUILLORY_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  quillory_rescan_moc_on_new_headers(${target} "${headers}")
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# quillory_test_suite(<name> LIBS <libs...>)
# One GoogleTest executable made of every .cpp of the calling folder; each
# test is a ctest test of its own ("<name>.<Suite>.<Test>"), run in its own
# process, so a failure names its test and ctest runs them in parallel.
function(quillory_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUILLORY_WARNINGS})
  target_link_libraries(${name} PRIVATE quillory_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  # A test file that includes its own .moc needs the step to scan it too.
  quillory_rescan_moc_on_new_headers(${name} "${sources}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_TESTS
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
  # The environment is a list, and gtest_discover_tests flattens the lists of
  # its PROPERTIES (each further variable would become a property of its own).
  # It is set once the tests are known: this file runs after the discovery's.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${QUILLORY_TEST_ENVIRONMENT}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# Fails the configuration when <target> links Qt Widgets, directly or through
# the libraries it links.
function(quillory_assert_no_widgets target)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      message(FATAL_ERROR "${target} must not link Qt Widgets")
    endif()
    get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND pending ${libs})
    endif()
  endwhile()
endfunction()

# The folder that holds Qt's module folders (QtCore, QtGui, QtWidgets, ...),
# or empty when Qt names none.
function(quillory_qt_headers out)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET Qt6::Core)
    return()
  endif()
  get_target_property(folders Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(folder ${folders})
    if(folder MATCHES "^(.*)/QtCore$")
      set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Fails the configuration when a source file includes a header of a layer
# above its own, or when a model folder includes a widget header. The layers
# run platform <- foundation <- document <- editor <- converters <-
# {dialogs, publishing} <- mainwindow; the reader uses what the authoring
# program's engine has, the installer only the foundation.
function(quillory_check_layers)
  set(order platform foundation document editor converters)
  set(allowed_platform platform)
  set(allowed_foundation platform foundation)
  set(allowed_document platform foundation document)
  set(allowed_editor platform foundation document editor)
  set(allowed_converters ${order})
  set(allowed_dialogs ${order} dialogs)
  set(allowed_publishing ${order} publishing)
  set(allowed_mainwindow ${order} dialogs publishing mainwindow)
  set(allowed_reader ${order} dialogs publishing reader)
  set(allowed_installer platform foundation installer)
  set(known platform foundation document editor converters dialogs publishing mainwindow reader installer)

  file(GLOB_RECURSE files RELATIVE ${PROJECT_SOURCE_DIR}/src
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
  set(faults "")
  foreach(file ${files})
    string(REGEX MATCH "^[^/]+" layer "${file}")
    if(NOT layer IN_LIST known)
      list(APPEND faults "${file}: the folder src/${layer} is no known layer")
      continue()
    endif()
    string(FIND "${file}" "/widgets/" widget_position)
    file(STRINGS ${PROJECT_SOURCE_DIR}/src/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]+" target_layer "${header}")
      if(NOT target_layer IN_LIST known)
        continue()  # a header beside the file, or of a library
      endif()
      if(NOT target_layer IN_LIST allowed_${layer})
        list(APPEND faults "${file} includes ${header}: ${target_layer} lies above ${layer}")
      elseif(widget_position EQUAL -1 AND header MATCHES "/widgets/")
        list(APPEND faults "${file} includes ${header}: a model folder never includes a widget header")
      endif()
    endforeach()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Includes that break the layering:\n  ${text}")
  endif()
endfunction()
