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
# - The folders that order_of_<folder> names (subfolders of <folder>) stand
#   on each other in that order, from the bottom up: a folder of the list,
#   and every folder under it, never includes a folder named later in the
#   list, nor one under it.
# - The folders of one layer never include each other in a cycle, directly
#   or through others: every include that lies on such a cycle is refused,
#   and its refusal names the cycle. (An include refused by a rule above
#   counts for no cycle: it is to go anyway.) Layers cannot form a cycle, as
#   each includes only those below it.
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

# The editor's widget folders on the page: the text box holds the views of
# the objects in its text, and the frame set's page views hold both.
set(order_of_editor/widgets text_box object_views frames)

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

# The place of <folder> in the order list of <prefix>: the index of the entry
# it lies in (or under), -1 when none.
function(order_index prefix folder out)
  set(index 0)
  foreach(entry ${order_of_${prefix}})
    string(FIND "${folder}/" "${prefix}/${entry}/" at)
    if(at EQUAL 0)
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# Why an order list refuses an include from <folder> into <target_folder>;
# empty when none does.
function(order_refusal folder target_folder out)
  set(${out} "" PARENT_SCOPE)
  set(prefix "${folder}")
  while(prefix MATCHES "/")
    string(REGEX REPLACE "/[^/]*$" "" prefix "${prefix}")
    if(NOT DEFINED order_of_${prefix})
      continue()
    endif()
    order_index("${prefix}" "${folder}" below)
    order_index("${prefix}" "${target_folder}" above)
    if(below GREATER_EQUAL 0 AND above GREATER below)
      list(GET order_of_${prefix} ${below} below_name)
      list(GET order_of_${prefix} ${above} above_name)
      set(${out} "${prefix}/${below_name} stands below ${prefix}/${above_name}" PARENT_SCOPE)
      return()
    endif()
  endwhile()
endfunction()

# The folders from <from> to <to> along the includes between the layer's
# folders (targets_of_<folder>), both ends named; empty when <to> is not
# reached. The shortest such way.
function(folder_path from to out)
  set(queue "${from}")
  set(seen "${from}")
  while(queue)
    list(POP_FRONT queue at)
    if(at STREQUAL to)
      set(path "${to}")
      while(NOT at STREQUAL from)
        set(at "${came_from_${at}}")
        list(PREPEND path "${at}")
      endwhile()
      set(${out} "${path}" PARENT_SCOPE)
      return()
    endif()
    foreach(next IN LISTS targets_of_${at})
      if(NOT next IN_LIST seen)
        list(APPEND seen "${next}")
        set(came_from_${next} "${at}")
        list(APPEND queue "${next}")
      endif()
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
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

# Each file's refusals are kept (file_faults_<n>, reason_<n>_<index>) until
# the includes between the layer's folders (edges_<n>, targets_of_<folder>)
# are all known: then those that lie on a cycle are refused too.
set(faults "")
set(file_count 0)
set(edge_folders "")
foreach(file ${files})
  math(EXPR file_count "${file_count} + 1")
  set(n ${file_count})
  cmake_path(SET file NORMALIZE "${file}")
  set(file_${n} "${file}")
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${source_root}" OUTPUT_VARIABLE relative_file)
  cmake_path(GET relative_file PARENT_PATH folder)
  cmake_path(GET file PARENT_PATH including_folder)
  allowed_folders("${folder}" allowed known)
  if(NOT known)
    string(REGEX MATCH "^[^/]+" layer "${relative_file}")
    set(unknown_${n} "${file}: ${root_name}/${layer} is no known layer: name what it may include in cmake/check_layers.cmake")
    continue()
  endif()
  is_widget_folder("${folder}" in_widgets)

  file(STRINGS "${file}" include_lines ENCODING UTF-8 REGEX "^[ \t]*#[ \t]*include")
  set(include_lines_${n} "${include_lines}")
  set(index 0)
  set(file_faults_${n} "")  # the refused lines' places among include_lines
  set(edges_${n} "")  # the places of the includes of another folder of the layer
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
      else()
        order_refusal("${folder}" "${target_folder}" refusal)
        if(refusal)
          set(reason "${root_name}/${target}: ${refusal}")
        endif()
      endif()
      string(FIND "${target_folder}/" "${LAYER}/" in_layer)
      if(NOT reason AND in_layer EQUAL 0 AND NOT target_folder STREQUAL folder)
        list(APPEND edges_${n} ${index})
        set(edge_${n}_${index} "${folder};${target_folder}")
        set(edge_text_${n}_${index} "#include ${written} is ${root_name}/${target}")
        list(APPEND edge_folders "${folder}")
        list(APPEND targets_of_${folder} "${target_folder}")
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
      list(APPEND file_faults_${n} "${index}")
      set(reason_${n}_${index} "#include ${written} is ${reason}")
    endif()
  endforeach()
endforeach()

# An include from folder A into folder B lies on a cycle when B leads back
# to A.
list(REMOVE_DUPLICATES edge_folders)
foreach(folder IN LISTS edge_folders)
  list(REMOVE_DUPLICATES targets_of_${folder})
endforeach()
set(numbered "")
if(file_count GREATER 0)
  foreach(n RANGE 1 ${file_count})
    list(APPEND numbered ${n})
  endforeach()
endif()
foreach(n IN LISTS numbered)
  foreach(index IN LISTS edges_${n})
    list(GET edge_${n}_${index} 0 from)
    list(GET edge_${n}_${index} 1 to)
    set(cycle_key "cycle ${from} to ${to}")
    if(NOT DEFINED "${cycle_key}")
      folder_path("${to}" "${from}" back)
      if(back)
        list(JOIN back " -> " back_text)
        set("${cycle_key}" "${from} -> ${back_text}")
      else()
        set("${cycle_key}" "")
      endif()
    endif()
    if(NOT "${${cycle_key}}" STREQUAL "")
      list(APPEND file_faults_${n} ${index})
      set(reason_${n}_${index} "${edge_text_${n}_${index}}: a cycle of folders, ${${cycle_key}}")
    endif()
  endforeach()
endforeach()

foreach(n IN LISTS numbered)
  if(DEFINED unknown_${n})
    list(APPEND faults "${unknown_${n}}")
  endif()
  if(NOT file_faults_${n})
    continue()
  endif()
  list(SORT file_faults_${n} COMPARE NATURAL)
  line_numbers("${file_${n}}" "${include_lines_${n}}" numbers)
  foreach(index ${file_faults_${n}})
    math(EXPR position "${index} - 1")
    list(GET numbers ${position} line)
    list(APPEND faults "${file_${n}}:${line}: ${reason_${n}_${index}}")
  endforeach()
endforeach()

if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults count)
  message(FATAL_ERROR "${count} include(s) break the layering of ${root_name}/${LAYER}")
endif()
