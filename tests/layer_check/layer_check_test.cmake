# Runs the layer check on the fixture tree under FIXTURES/src and compares
# what it refuses with what CASE expects.
#   cmake -DCASE=<name> -DCHECKER=<check_layers.cmake> -DFIXTURES=<folder>
#         [-DQT_HEADERS=<Qt's include folder>] -P layer_check_test.cmake
cmake_minimum_required(VERSION 3.25)

set(root "${FIXTURES}/src")
set(document_only "document may include only platform, foundation, document")
set(widget_header "a model folder never includes a widget header")
set(widget_module "a model folder never includes a header of Qt's widget modules")

# expect(<file under src> <line> <include as written> <what it is>)...: the
# refusals, in order; none means the check passes.
set(refusals "")
macro(expect file line written what)
  list(APPEND refusals "${root}/${file}:${line}: #include ${written} is ${what}")
endmacro()

set(layer document)
set(files "")
if(CASE STREQUAL "quoted_from_the_root")
  set(files document/quoted_from_root.cpp)
  expect(document/quoted_from_root.cpp 3 "\"editor/x.h\"" "src/editor/x.h: ${document_only}")
elseif(CASE STREQUAL "angle_brackets")
  set(files document/angle_brackets.cpp)
  expect(document/angle_brackets.cpp 3 "<editor/x.h>" "src/editor/x.h: ${document_only}")
elseif(CASE STREQUAL "relative_to_the_file")
  set(files document/relative.cpp)
  expect(document/relative.cpp 3 "\"../editor/x.h\"" "src/editor/x.h: ${document_only}")
elseif(CASE STREQUAL "widget_folder_header")
  set(files document/widget_header.cpp)
  expect(document/widget_header.cpp 2 "\"widgets/picture_view.h\"" "src/document/widgets/picture_view.h: ${widget_header}")
  expect(document/widget_header.cpp 3 "\"foundation/widgets/w.h\"" "src/foundation/widgets/w.h: ${widget_header}")
elseif(CASE STREQUAL "qt_widget_modules")
  if(NOT QT_HEADERS)
    message(FATAL_ERROR "the case needs QT_HEADERS")
  endif()
  set(files document/qt_widgets.cpp)
  expect(document/qt_widgets.cpp 2 "<QWidget>" "QtWidgets: ${widget_module}")
  expect(document/qt_widgets.cpp 3 "<QtWidgets/QPushButton>" "QtWidgets: ${widget_module}")
  expect(document/qt_widgets.cpp 4 "<QPrinter>" "QtPrintSupport: ${widget_module}")
elseif(CASE STREQUAL "clean_sources_pass")
  set(files document/clean.cpp document/clean.h document/widgets/picture_view.h)
elseif(CASE STREQUAL "whole_layer")
  # Every source of the layer, its subfolders included, in the order of
  # their paths.
  expect(document/angle_brackets.cpp 3 "<editor/x.h>" "src/editor/x.h: ${document_only}")
  expect(document/qt_widgets.cpp 2 "<QWidget>" "QtWidgets: ${widget_module}")
  expect(document/qt_widgets.cpp 3 "<QtWidgets/QPushButton>" "QtWidgets: ${widget_module}")
  expect(document/qt_widgets.cpp 4 "<QPrinter>" "QtPrintSupport: ${widget_module}")
  expect(document/quoted_from_root.cpp 3 "\"editor/x.h\"" "src/editor/x.h: ${document_only}")
  expect(document/relative.cpp 3 "\"../editor/x.h\"" "src/editor/x.h: ${document_only}")
  expect(document/widget_header.cpp 2 "\"widgets/picture_view.h\"" "src/document/widgets/picture_view.h: ${widget_header}")
  expect(document/widget_header.cpp 3 "\"foundation/widgets/w.h\"" "src/foundation/widgets/w.h: ${widget_header}")
elseif(CASE STREQUAL "folders_follow_their_prefix")
  # editor/widgets/textbox follows editor/widgets; the senders, which link
  # the foundation only, have a rule of their own.
  set(layer editor)
  set(files editor/x.h editor/senders/mail_sender.h editor/widgets/textbox/text_box.h)
  expect(editor/senders/mail_sender.h 3 "\"../x.h\""
         "src/editor/x.h: editor/senders may include only platform, foundation, editor/senders")
elseif(CASE STREQUAL "no_cycle_between_siblings")
  # The property dialogs use the link dialogs; the link dialogs may not use
  # them back, so that the two never form a cycle.
  set(layer dialogs)
  expect(dialogs/links/widgets/chooser.h 2 "\"dialogs/properties/widgets/kit.h\""
         "src/dialogs/properties/widgets/kit.h: dialogs/links/widgets may include only platform, foundation, document, editor, converters, dialogs/links")
elseif(CASE STREQUAL "widget_folders_in_order")
  # The text box, the object views and the frames stand on each other in
  # that order: each includes those below it, never one above.
  set(layer editor)
  set(files editor/widgets/frames/frame.h editor/widgets/object_views/view.h editor/widgets/text_box/box.h)
  expect(editor/widgets/object_views/view.h 3 "<editor/widgets/frames/frame.h>"
         "src/editor/widgets/frames/frame.h: editor/widgets/object_views stands below editor/widgets/frames")
  expect(editor/widgets/text_box/box.h 6 "\"editor/widgets/object_views/view.h\""
         "src/editor/widgets/object_views/view.h: editor/widgets/text_box stands below editor/widgets/object_views")
  expect(editor/widgets/text_box/box.h 7 "\"../frames/frame.h\""
         "src/editor/widgets/frames/frame.h: editor/widgets/text_box stands below editor/widgets/frames")
elseif(CASE STREQUAL "no_cycle_in_a_layer")
  # Two folders that include each other, three that do so through each
  # other; a folder that only leads into a cycle is no part of it.
  set(layer converters)
  set(cycle "a cycle of folders,")
  expect(converters/catalogue/catalogue.h 2 "\"converters/import/importer.h\""
         "src/converters/import/importer.h: ${cycle} converters/catalogue -> converters/import -> converters/csv -> converters/catalogue")
  expect(converters/csv/csv_reader.h 2 "\"../catalogue/catalogue.h\""
         "src/converters/catalogue/catalogue.h: ${cycle} converters/csv -> converters/catalogue -> converters/import -> converters/csv")
  expect(converters/html/html_writer.h 2 "\"converters/rtf/rtf_reader.h\""
         "src/converters/rtf/rtf_reader.h: ${cycle} converters/html -> converters/rtf -> converters/html")
  expect(converters/import/importer.h 2 "\"converters/csv/csv_reader.h\""
         "src/converters/csv/csv_reader.h: ${cycle} converters/import -> converters/csv -> converters/catalogue -> converters/import")
  expect(converters/rtf/rtf_reader.h 2 "\"converters/html/html_writer.h\""
         "src/converters/html/html_writer.h: ${cycle} converters/rtf -> converters/html -> converters/rtf")
else()
  message(FATAL_ERROR "no case named '${CASE}'")
endif()

set(arguments -DSOURCE_ROOT=${root} -DLAYER=${layer} -DQT_HEADERS=${QT_HEADERS})
if(files)
  list(TRANSFORM files PREPEND "${root}/")
  list(JOIN files "\\;" joined)
  list(APPEND arguments "-DFILES=${joined}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

# The refusals are the lines that start with a file name and a line.
string(REPLACE "\n" ";" lines "${output}")
set(refused "")
foreach(line IN LISTS lines)
  if(line MATCHES "^/[^:]*:[0-9]+: ")
    list(APPEND refused "${line}")
  endif()
endforeach()

if(NOT refused STREQUAL refusals)
  list(JOIN refusals "\n  " expected_text)
  list(JOIN refused "\n  " refused_text)
  message(FATAL_ERROR "expected the refusals\n  ${expected_text}\nbut the check refused\n  ${refused_text}\n"
                      "(its whole output:\n${output})")
endif()
if(refusals AND result EQUAL 0)
  message(FATAL_ERROR "the check named its refusals but passed")
endif()
if(NOT refusals AND NOT result EQUAL 0)
  message(FATAL_ERROR "the check failed on clean sources:\n${output}")
endif()
