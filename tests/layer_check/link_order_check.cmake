# Checks that static libraries stand on each other in the order given: no
# library needs a symbol that only a library above it defines. The include
# check cannot see such a need (a function declared in a lower folder's
# header and defined in a higher one's source), and lld links it whatever
# the order, so it would only show where the lower library is linked alone.
#   cmake -DNM=<nm> -DLIBRARIES=<lowest>|<next>|... -P link_order_check.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT NM OR NOT LIBRARIES)
  message(FATAL_ERROR "link_order_check.cmake needs NM and LIBRARIES")
endif()
string(REPLACE "|" ";" libraries "${LIBRARIES}")

# The symbols a library defines for others or needs from elsewhere (as nm
# takes the option), each as "<type> <name>".
function(symbols library option out)
  execute_process(COMMAND ${NM} ${option} "${library}" RESULT_VARIABLE result OUTPUT_VARIABLE listing
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} could not read ${library}: ${errors}")
  endif()
  string(REGEX MATCHALL "[ \t][A-Za-z][ \t]+[^ \t\n]+\n" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]([A-Za-z])[ \t]+([^ \t\n]+)\n$")
      list(APPEND names "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# "defined <symbol>" names the lowest library that defines the symbol.
foreach(library IN LISTS libraries)
  symbols("${library}" "--defined-only;--extern-only" defined)
  foreach(entry IN LISTS defined)
    string(REGEX REPLACE "^. " "" name "${entry}")
    if(NOT DEFINED "defined ${name}")
      set("defined ${name}" "${library}")
    endif()
  endforeach()
endforeach()

set(faults "")
set(above ${libraries})
foreach(library IN LISTS libraries)
  list(POP_FRONT above)
  symbols("${library}" "--undefined-only" needed)
  foreach(entry IN LISTS needed)
    string(REGEX REPLACE "^. " "" name "${entry}")
    set(key "defined ${name}")
    if(DEFINED "${key}" AND "${${key}}" IN_LIST above)
      cmake_path(GET library FILENAME lower)
      cmake_path(GET ${key} FILENAME upper)
      list(APPEND faults "${lower} needs ${name}, which only ${upper} above it defines")
    endif()
  endforeach()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  message(FATAL_ERROR "the libraries do not link in their order")
endif()
