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
