# Helpers shared by every folder: one static library per source folder,
# one GoogleTest executable per test folder.

set(QUILLORY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUILLORY_WARNINGS -Wshadow=local)
  # In a batch every source but the batch file counts as a header to GCC, which
  # then warns of each class that uses a type of the source's anonymous
  # namespace.
  if(QUILLORY_UNITY)
    list(APPEND QUILLORY_WARNINGS -Wno-subobject-linkage)
  endif()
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

# Precompiled headers: the Qt and standard-library headers most sources
# include, parsed once per build by a target of its own for each kind of
# target and reused by all of that kind: the model layers (QtCore and QtGui
# only), the widget folders, and the test executables (whose code is compiled
# without optimising, which a precompiled header must match).
set(QUILLORY_PCH_MODEL
    <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QVariant> <QFile> <QFileInfo> <QDir>
    <QBuffer> <QImage> <QColor> <QFont> <QPainter>
    <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <set> <string> <unordered_map>
    <utility> <vector>)
set(QUILLORY_PCH_WIDGETS ${QUILLORY_PCH_MODEL}
    <QWidget> <QDialog> <QApplication> <QLabel> <QPushButton> <QLineEdit> <QCheckBox> <QComboBox> <QTabWidget>
    <QBoxLayout> <QGridLayout> <QKeyEvent> <QMouseEvent> <QMenu> <QPointer> <QTimer>)
set(QUILLORY_PCH_TESTS ${QUILLORY_PCH_WIDGETS} <QTemporaryDir> <gtest/gtest.h>)

# quillory_pch_host(<target> HEADERS <headers...> LIBS <libs...> [OPTIONS <options...>])
# The target that builds one set of precompiled headers for the others to
# reuse (quillory_reuse_pch): an object library of an empty source, with the
# compile options of the targets that reuse it.
function(quillory_pch_host target)
  cmake_parse_arguments(ARG "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled headers' own translation unit.\n")
  add_library(${target} OBJECT ${source})
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_compile_options(${target} PRIVATE ${QUILLORY_WARNINGS} ${ARG_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
endfunction()

# quillory_reuse_pch(<target> MODEL|WIDGETS|TESTS)
function(quillory_reuse_pch target kind)
  if(QUILLORY_PCH)
    string(TOLOWER ${kind} kind)
    target_precompile_headers(${target} REUSE_FROM quillory_pch_${kind})
  endif()
endfunction()

# quillory_instrument_for_fuzzing(<target>)
# Compiles the target with libFuzzer's coverage instrumentation, with the
# precompiled headers made alike (clang refuses headers precompiled without
# it).
function(quillory_instrument_for_fuzzing target)
  target_compile_options(${target} PRIVATE ${QUILLORY_FUZZ_INSTRUMENT})
  get_target_property(host ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(host AND TARGET ${host}_fuzzed)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${host}_fuzzed)
    add_dependencies(${target} ${host}_fuzzed)
  endif()
endfunction()

# The headers whose change would recompile the most: the open document's
# container and the authoring window. A batch compiles again whenever one of
# its sources does, so the sources that include one of them (directly or
# through a header of the tests that does) are batched apart from the others,
# and a touch of the header recompiles its includers' batches and no more.
set(QUILLORY_WIDE_HEADERS document/document_container.h mainwindow/widgets/main_form.h)

# The names of the files an #include line list names, without their folders.
function(quillory_included_names out lines)
  set(names "")
  foreach(line ${lines})
    if(line MATCHES "^#include \"([^\"]+)\"")
      get_filename_component(name ${CMAKE_MATCH_1} NAME)
      list(APPEND names ${name})
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# For each wide header, the names of the headers that include it directly or
# through one another (the tests' fixtures include each other by name), found
# once a configuration.
function(quillory_find_wide_includers)
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/src/*.h)
  foreach(header ${headers})
    file(STRINGS ${header} lines REGEX "^#include \"")
    quillory_included_names(names_${header} "${lines}")
  endforeach()
  foreach(wide ${QUILLORY_WIDE_HEADERS})
    get_filename_component(found ${wide} NAME)
    set(grown TRUE)
    while(grown)
      set(grown FALSE)
      foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        if(name IN_LIST found)
          continue()
        endif()
        foreach(included ${names_${header}})
          if(included IN_LIST found)
            list(APPEND found ${name})
            set(grown TRUE)
            break()
          endif()
        endforeach()
      endforeach()
    endwhile()
    string(MAKE_C_IDENTIFIER ${wide} key)
    set(QUILLORY_WIDE_${key} ${found} PARENT_SCOPE)
  endforeach()
endfunction()
quillory_find_wide_includers()

# quillory_unity_batches(<target> <sources...>)
# Batches the target's sources as CMake would, QUILLORY_UNITY_BATCH at a time
# in the order they came, except that the sources that include a wide header
# leave their batch for batches of their own, one set for each set of wide
# headers: no batch mixes them, and no source meets a neighbour it would not
# have met in the plain batches but another includer of the same headers.
# Only how sources are grouped follows from it, never what a build makes: a
# source that comes to include a wide header later keeps its batch until the
# next configuration.
function(quillory_unity_batches target)
  if(NOT QUILLORY_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  set(position 0)
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    math(EXPR plain "${position} / ${QUILLORY_UNITY_BATCH}")
    math(EXPR position "${position} + 1")
    set(group "")
    file(STRINGS ${source} lines REGEX "^#include \"")
    quillory_included_names(names "${lines}")
    foreach(wide ${QUILLORY_WIDE_HEADERS})
      string(MAKE_C_IDENTIFIER ${wide} key)
      foreach(name ${names})
        if(name IN_LIST QUILLORY_WIDE_${key})
          string(APPEND group "_${key}")
          break()
        endif()
      endforeach()
    endforeach()
    if(group STREQUAL "")
      set(batch "batch_${plain}")
    else()
      if(NOT DEFINED count${group})
        set(count${group} 0)
      endif()
      math(EXPR index "${count${group}} / ${QUILLORY_UNITY_BATCH}")
      math(EXPR count${group} "${count${group}} + 1")
      set(batch "batch${group}_${index}")
    endif()
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${batch})
  endforeach()
endfunction()

# quillory_folder_library(<target> LIBS <libs...>)
# Builds every .cpp of the calling folder (not of its subfolders). A folder
# under widgets/ reuses the widgets' precompiled headers, any other the
# model's.
function(quillory_folder_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  quillory_unity_batches(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QUILLORY_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  quillory_rescan_moc_on_new_headers(${target} "${headers}")
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/widgets(/|$)")
    quillory_reuse_pch(${target} WIDGETS)
  else()
    quillory_reuse_pch(${target} MODEL)
  endif()
endfunction()

# quillory_test_suite(<name> LIBS <libs...>)
# One GoogleTest executable made of every .cpp of the calling folder. Its
# tests are listed when ctest first runs after a build, and run in shards of
# QUILLORY_TEST_SHARD_SIZE tests, each shard a process and a ctest test of
# its own ("<name>.shard_<k>_of_<n>"), except the tests that need a process
# of their own (quillory_test_alone, quillory_test_step): each of those is
# the ctest test "<name>.<Suite>.<Test>". cmake/QuilloryTestShards.cmake
# says how, and how to run each test in a process of its own.
function(quillory_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  quillory_unity_batches(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUILLORY_WARNINGS})
  # The tests' own code is compiled without optimising: it runs once, and
  # optimising its many expanded assertions (with the sanitizers' checks, in
  # their build) costs more than the rest of the build.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE quillory_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  quillory_reuse_pch(${name} TESTS)
  # A test file that includes its own .moc needs the step to scan it too.
  quillory_rescan_moc_on_new_headers(${name} "${sources}")
  set_property(TARGET ${name} PROPERTY QUILLORY_TESTS_ALONE "")
  set_property(TARGET ${name} PROPERTY QUILLORY_TEST_STEPS "")
  # Written when the build system is generated, with the patterns and steps
  # the folder gave after this call.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  string(CONCAT content
       "cmake_policy(PUSH)\n"
       "cmake_policy(VERSION 3.25)\n"
       "include([==[${PROJECT_SOURCE_DIR}/cmake/QuilloryTestShards.cmake]==])\n"
       "quillory_shard_tests(SUITE ${name} CMAKE [==[${CMAKE_COMMAND}]==]\n"
       "  EXECUTABLE [==[$<TARGET_FILE:${name}>]==]\n"
       "  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n"
       "  LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.txt]==]\n"
       "  SHARD_SIZE ${QUILLORY_TEST_SHARD_SIZE} TIMEOUT 600 SHARD_TIMEOUT 1200\n"
       "  ENVIRONMENT [==[${QUILLORY_TEST_ENVIRONMENT}]==]\n"
       "  ALONE [==[$<TARGET_PROPERTY:${name},QUILLORY_TESTS_ALONE>]==]\n"
       "  STEPS [==[$<TARGET_PROPERTY:${name},QUILLORY_TEST_STEPS>]==])\n"
       "cmake_policy(POP)\n")
  file(GENERATE OUTPUT ${include_file} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# quillory_test_alone(<suite> <pattern>...)
# Tests of <suite> that run in a process of their own (GoogleTest filter
# patterns: "Suite.Test", "Suite.*"): those that change what the whole
# process shares in a way the test main cannot put back after them, and
# those that start the programs as processes.
function(quillory_test_alone suite)
  set_property(TARGET ${suite} APPEND PROPERTY QUILLORY_TESTS_ALONE ${ARGN})
endfunction()

# quillory_test_step(<suite> <Suite.Test> [MAKES <fixture>] [NEEDS <fixture>])
# A test of <suite> that takes what another test left (NEEDS) or leaves
# what others take (MAKES): ctest runs the maker first, also when only the
# taker was asked for. Each step runs in a process of its own.
function(quillory_test_step suite test)
  cmake_parse_arguments(ARG "" "MAKES;NEEDS" "" ${ARGN})
  foreach(fixture MAKES NEEDS)
    if(NOT ARG_${fixture})
      set(ARG_${fixture} "-")
    endif()
  endforeach()
  set_property(TARGET ${suite} APPEND PROPERTY QUILLORY_TEST_STEPS "${test}|${ARG_MAKES}|${ARG_NEEDS}")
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

# The include check of each folder under src/ (the layers), as a build step:
# cmake/check_layers.cmake says what each folder may include and reads the
# path every #include resolves to. A layer's check runs again when one of its
# sources changes (and every layer's when a source comes or goes anywhere,
# since what an include resolves to may change with it), before any target
# built from the layer's folders compiles; it fails the build, naming file,
# line and include. Called once the source folders are added.
function(quillory_check_layers)
  set(source_root ${PROJECT_SOURCE_DIR}/src)
  set(checker ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake)
  set(extensions h hpp hxx inl cpp cc cxx)
  set(globs "")
  foreach(extension ${extensions})
    list(APPEND globs ${source_root}/*.${extension})
  endforeach()
  file(GLOB loose CONFIGURE_DEPENDS ${globs})
  if(loose)
    message(FATAL_ERROR "Sources belong in the folder of their layer, not directly in src/: ${loose}")
  endif()

  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source_root} ${source_root}/*)
  set(layers "")
  set(sources "")
  foreach(layer ${entries})
    if(NOT IS_DIRECTORY ${source_root}/${layer})
      continue()
    endif()
    list(APPEND layers ${layer})
    set(globs "")
    foreach(extension ${extensions})
      list(APPEND globs ${source_root}/${layer}/*.${extension})
    endforeach()
    file(GLOB_RECURSE sources_${layer} CONFIGURE_DEPENDS ${globs})
    list(APPEND sources ${sources_${layer}})
  endforeach()

  # Written only when the set of files changes, so that the checks depend on
  # the files' coming and going and not on each configuration.
  set(check_folder ${PROJECT_BINARY_DIR}/layer_check)
  set(source_list ${check_folder}/sources.txt)
  set(previous "")
  if(EXISTS ${source_list})
    file(READ ${source_list} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE ${source_list} "${sources}")
  endif()

  quillory_qt_headers(qt_headers)
  foreach(layer ${layers})
    set(stamp ${check_folder}/${layer}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${source_root} -DLAYER=${layer} -DQT_HEADERS=${qt_headers}
              -P ${checker}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${sources_${layer}} ${checker} ${source_list}
      COMMENT "Checking the includes of src/${layer}"
      VERBATIM)
    add_custom_target(quillory_check_layer_${layer} ALL DEPENDS ${stamp})
  endforeach()

  # Every target defined in a layer's folders waits for the layer's check.
  get_property(pending DIRECTORY ${source_root} PROPERTY SUBDIRECTORIES)
  while(pending)
    list(POP_FRONT pending folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subfolders})
    file(RELATIVE_PATH relative ${source_root} ${folder})
    string(REGEX MATCH "^[^/]+" layer "${relative}")
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        add_dependencies(${target} quillory_check_layer_${layer})
      endif()
    endforeach()
  endwhile()
endfunction()
