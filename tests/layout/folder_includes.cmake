# SPDX-FileCopyrightText: 2026 The Migunok developers
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DSRC=<src folder> -P folder_includes.cmake: every header and source
# file under SRC may include only the folders below its own in the order
# here; prints each include that reaches its own folder's level or above,
# and each folder the order does not know, and fails if there is one.

# Lowest first: a folder may include only the folders to its left.
set(order platform files game settings results dialogs app)
string(REPLACE ";" " <- " orderText "${order}")

set(includePattern "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/")
set(problems 0)
file(GLOB entries RELATIVE ${SRC} ${SRC}/*)
list(SORT entries)
foreach(folder IN LISTS entries)
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  list(FIND order ${folder} rank)
  if(rank EQUAL -1)
    message("src/${folder}/ has no place in the order ${orderText}")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  list(SORT sources)
  foreach(source IN LISTS sources)
    file(STRINGS ${SRC}/${source} includes REGEX "${includePattern}")
    foreach(include IN LISTS includes)
      string(REGEX MATCH "${includePattern}" _ "${include}")
      set(target ${CMAKE_MATCH_1})
      list(FIND order "${target}" targetRank)
      if(targetRank GREATER rank)
        string(STRIP "${include}" include)
        message("src/${source}: ${folder}/ includes ${target}/, which is above it: ${include}")
        math(EXPR problems "${problems} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) against the order ${orderText}")
endif()
message("every folder includes only the folders below it: ${orderText}")
