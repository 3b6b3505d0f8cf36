# Checks that the sources of one layer include only what the layering allows.
#
#   cmake -DSOURCE_ROOT=<the src folder> -DLAYER=<folder under it>
#         [-DFILES=<sources under SOURCE_ROOT>] [-DQT_HEADERS=<Qt's include folder>]
#         -P check_layers.cmake
#
# Every source and header under SOURCE_ROOT/LAYER is read (or only FILES).
# Each #include, in angle brackets or quotes, is resolved as the compiler
# resolves it: a quoted name against the including file's folder first, then
# against SOURCE_ROOT (the project's one include root); a name in angle
# brackets against SOURCE_ROOT only. What resolves to a file inside
# SOURCE_ROOT is judged by the folder it lies in, so "editor/x.h",
# <editor/x.h> and "../editor/x.h" are one and the same header. What resolves
# nowhere inside SOURCE_ROOT is a library's or the system's header and is
# judged only by the rule on Qt's widget modules below.
#
# The rules, by folder prefix (so that a folder added under a layer follows
# its layer without a change here):
# - A folder includes only the folders that may_include_<prefix> names, for
#   the longest prefix of its path that has such a list; a named folder
#   covers its subfolders.
# - A folder with "widgets" among its path's parts holds views: it sits above
#   the model of its own layer and may include the widget folders of the
#   layers below. Every other folder is a model folder: it never includes a
#   header from a "widgets" folder, nor a header of a Qt module that needs Qt
#   Widgets (QtWidgets, QtPrintSupport, Qt...Widgets), whether named by its
#   module (<QtWidgets/QWidget>) or alone (<QWidget>). The model links
#   QtCore and QtGui only.
#
# Each refusal names the file, the line and the include as written; the
# script fails when there is any.
cmake_minimum_required(VERSION 3.25)

set(may_include_platform platform)
set(may_include_foundation platform foundation)
set(may_include_document platform foundation document)
set(may_include_editor platform foundation document editor)
# The senders link the foundation only; the editor's widgets use them.
set(may_include_editor/senders platform foundation editor/senders)
set(may_include_converters platform foundation document editor converters)
set(may_include_dialogs ${may_include_converters} dialogs)
# The property dialogs use the link dialogs (a link's target, the HTML
# panels); the link dialogs never use them back.
set(may_include_dialogs/links ${may_include_converters} dialogs/links)
set(may_include_publishing ${may_include_converters} publishing)
set(may_include_mainwindow ${may_include_converters} dialogs publishing mainwindow)
set(may_include_reader ${may_include_converters} dialogs publishing reader)
set(may_include_installer platform foundation installer)

set(source_extensions h hpp hxx inl cpp cc cxx)

if(NOT SOURCE_ROOT OR NOT LAYER)
  message(FATAL_ERROR "check_layers.cmake needs SOURCE_ROOT and LAYER")
endif()
cmake_path(SET source_root NORMALIZE "${SOURCE_ROOT}")
string(REGEX REPLACE "(.)/$" "\\1" source_root "${source_root}")
cmake_path(GET source_root FILENAME root_name)

# Qt's modules that need Qt Widgets, and those that do not (a header such as
# <qaction.h> is found in both QtWidgets and QtGui: it is QtGui's).
set(widget_module_pattern "^Qt(.*Widgets|PrintSupport)$")
set(widget_modules "")
set(other_modules "")
if(QT_HEADERS AND IS_DIRECTORY "${QT_HEADERS}")
  file(GLOB modules LIST_DIRECTORIES true RELATIVE "${QT_HEADERS}" "${QT_HEADERS}/Qt*")
  foreach(module ${modules})
    if(NOT IS_DIRECTORY "${QT_HEADERS}/${module}")
      continue()
    endif()
    if(module MATCHES "${widget_module_pattern}")
      list(APPEND widget_modules ${module})
    else()
      list(APPEND other_modules ${module})
    endif()
  endforeach()
endif()

# The list of folders <folder> may include, by the longest prefix with a list;
# empty and <known> false when no prefix has one.
function(allowed_folders folder out_list out_known)
  set(prefix "${folder}")
  while(prefix)
    if(DEFINED may_include_${prefix})
      set(${out_list} "${may_include_${prefix}}" PARENT_SCOPE)
      set(${out_known} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT prefix MATCHES "/")
      break()
    endif()
    string(REGEX REPLACE "/[^/]*$" "" prefix "${prefix}")
  endwhile()
  set(${out_list} "" PARENT_SCOPE)
  set(${out_known} FALSE PARENT_SCOPE)
endfunction()

# The path inside SOURCE_ROOT (relative to it) the include resolves to, or
# empty when it resolves to no file there.
function(resolve_include form name including_folder out)
  set(candidates "")
  if(form STREQUAL "\"")
    list(APPEND candidates "${including_folder}/${name}")
  endif()
  list(APPEND candidates "${source_root}/${name}")
  foreach(candidate ${candidates})
    cmake_path(SET candidate NORMALIZE "${candidate}")
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      cmake_path(IS_PREFIX source_root "${candidate}" NORMALIZE inside)
      if(inside)
        cmake_path(RELATIVE_PATH candidate BASE_DIRECTORY "${source_root}" OUTPUT_VARIABLE relative)
        set(${out} "${relative}" PARENT_SCOPE)
      else()
        set(${out} "" PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The Qt module that needs Qt Widgets and holds the header, or empty.
function(widget_module_of name out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX MATCH "^[^/]+" first "${name}")
  if(first MATCHES "${widget_module_pattern}")
    set(${out} "${first}" PARENT_SCOPE)
    return()
  endif()
  foreach(module ${widget_modules})
    if(EXISTS "${QT_HEADERS}/${module}/${name}")
      foreach(other ${other_modules})
        if(EXISTS "${QT_HEADERS}/${other}/${name}")
          return()
        endif()
      endforeach()
      set(${out} "${module}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(is_widget_folder folder out)
  if(folder MATCHES "(^|/)widgets(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The line numbers (from 1) of the include lines <lines> of <file>, in order.
function(line_numbers file lines out)
  file(READ "${file}" content)
  # <content> starts with the text of line <line> (line 0 is an empty one
  # before the file), so an include is found at its own line's start and a
  # line written twice is found twice.
  set(content "\n${content}")
  set(line 0)
  set(numbers "")
  foreach(text IN LISTS lines)
    string(FIND "${content}" "\n${text}" position)
    if(position EQUAL -1)
      list(APPEND numbers "?")
      continue()
    endif()
    math(EXPR position "${position} + 1")
    string(SUBSTRING "${content}" 0 ${position} before)
    string(REPLACE "\n" "" without_breaks "${before}")
    string(LENGTH "${before}" with_length)
    string(LENGTH "${without_breaks}" without_length)
    math(EXPR line "${line} + ${with_length} - ${without_length}")
    list(APPEND numbers ${line})
    string(SUBSTRING "${content}" ${position} -1 content)
  endforeach()
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()

if(DEFINED FILES)
  set(files ${FILES})
else()
  set(globs "")
  foreach(extension ${source_extensions})
    list(APPEND globs "${source_root}/${LAYER}/*.${extension}")
  endforeach()
  file(GLOB_RECURSE files ${globs})
  list(SORT files)
endif()

set(faults "")
foreach(file ${files})
  cmake_path(SET file NORMALIZE "${file}")
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${source_root}" OUTPUT_VARIABLE relative_file)
  cmake_path(GET relative_file PARENT_PATH folder)
  cmake_path(GET file PARENT_PATH including_folder)
  allowed_folders("${folder}" allowed known)
  if(NOT known)
    string(REGEX MATCH "^[^/]+" layer "${relative_file}")
    list(APPEND faults "${file}: ${root_name}/${layer} is no known layer: name what it may include in cmake/check_layers.cmake")
    continue()
  endif()
  is_widget_folder("${folder}" in_widgets)

  file(STRINGS "${file}" include_lines ENCODING UTF-8 REGEX "^[ \t]*#[ \t]*include")
  set(index 0)
  set(file_faults "")  # the refused lines' places among include_lines
  foreach(text IN LISTS include_lines)
    math(EXPR index "${index} + 1")
    if(NOT text MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^\">]*)[\">]")
      continue()  # an include of a macro's expansion
    endif()
    set(form "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(form STREQUAL "<")
      set(written "<${name}>")
    else()
      set(written "\"${name}\"")
    endif()
    # Most names recur (<QString> in nearly every file): each is resolved once
    # per folder.
    set(resolved_key "resolved ${form}${name} from ${including_folder}")
    if(form STREQUAL "<")
      set(resolved_key "resolved <${name}>")
    endif()
    if(NOT DEFINED "${resolved_key}")
      resolve_include("${form}" "${name}" "${including_folder}" "${resolved_key}")
    endif()
    set(target "${${resolved_key}}")
    set(reason "")
    if(target)
      cmake_path(GET target PARENT_PATH target_folder)
      set(permitted FALSE)
      foreach(entry ${allowed})
        string(FIND "${target_folder}/" "${entry}/" at)
        if(at EQUAL 0)
          set(permitted TRUE)
          break()
        endif()
      endforeach()
      is_widget_folder("${target_folder}" target_in_widgets)
      list(JOIN allowed ", " allowed_text)
      if(NOT permitted)
        set(reason "${root_name}/${target}: ${folder} may include only ${allowed_text}")
      elseif(NOT in_widgets AND target_in_widgets)
        set(reason "${root_name}/${target}: a model folder never includes a widget header")
      endif()
    elseif(NOT in_widgets)
      set(module_key "module of ${name}")
      if(NOT DEFINED "${module_key}")
        widget_module_of("${name}" "${module_key}")
      endif()
      set(module "${${module_key}}")
      if(module)
        set(reason "${module}: a model folder never includes a header of Qt's widget modules")
      endif()
    endif()
    if(reason)
      list(APPEND file_faults "${index}")
      set(reason_${index} "#include ${written} is ${reason}")
    endif()
  endforeach()
  if(file_faults)
    line_numbers("${file}" "${include_lines}" numbers)
    foreach(index ${file_faults})
      math(EXPR position "${index} - 1")
      list(GET numbers ${position} line)
      list(APPEND faults "${file}:${line}: ${reason_${index}}")
    endforeach()
  endif()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) break the layering of ${root_name}/${LAYER}")
endif()
