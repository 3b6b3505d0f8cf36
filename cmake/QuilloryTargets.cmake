# Helpers shared by every folder: one static library per source folder,
# one GoogleTest executable per test folder.

set(QUILLORY_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND QUILLORY_WARNINGS -Wshadow=local)
endif()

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
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# quillory_test_suite(<name> LIBS <libs...>)
# One GoogleTest executable made of every .cpp of the calling folder,
# registered with ctest as a whole (tests run in one process each).
function(quillory_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${QUILLORY_WARNINGS})
  target_link_libraries(${name} PRIVATE quillory_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 600)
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
