# Turns one picture drawn in a text file into the rows of the ui::Picture
# initializer that includes it: each line of the file is one row of palette
# letters ('.' transparent, see src/ui/picture.cpp) and becomes one string
# literal, character for character; lines starting with '#' are comments.
#
# usage: cmake -DART=FILE.txt -DROWS=FILE.inc -P picture_rows.cmake
if(NOT DEFINED ART OR NOT DEFINED ROWS)
  message(FATAL_ERROR "usage: cmake -DART=FILE.txt -DROWS=FILE.inc -P picture_rows.cmake")
endif()

file(READ "${ART}" text)
cmake_path(GET ART FILENAME drawing)
set(rows "// Made by the build from the picture drawn in ${drawing}: draw there, not here.\n")
# Line by line with string(FIND), not as a CMake list: a ';' in a comment would
# split a list item in two.
set(line_number 0)
while(NOT text STREQUAL "")
  math(EXPR line_number "${line_number} + 1")
  string(FIND "${text}" "\n" end)
  if(end EQUAL -1)
    set(line "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${text}" ${next} -1 text)
  endif()
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line MATCHES "^#")
    continue()
  endif()
  # Letters and dots only: they stand in a string literal as they are, and
  # anything else (a blank line, a stray space) is a slip in the drawing.
  if(NOT line MATCHES "^[A-Za-z.]+$")
    message(FATAL_ERROR "${ART}:${line_number}: a row takes only palette letters and '.': \"${line}\"")
  endif()
  string(APPEND rows "\"${line}\",\n")
endwhile()

file(WRITE "${ROWS}" "${rows}")
