# Fails when a file of a lower folder of matrix-bench includes a header of a
# higher one. The order is that of the add_subdirectory calls in the tool's
# CMakeLists.txt, bottom first; the per-folder include directories make the
# compiler refuse most such includes already, and this catches the rest (a
# header that reaches a higher one through a lower library's own includes).
#
#   cmake -DROOT=tools/matrix-bench -P layering_check.cmake
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<matrix-bench source folder> -P layering_check.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

file(READ "${ROOT}/CMakeLists.txt" top)
string(REGEX MATCHALL "add_subdirectory\\(([A-Za-z0-9_-]+)\\)" calls "${top}")
set(folders "")
foreach(call IN LISTS calls)
  string(REGEX REPLACE "add_subdirectory\\(([A-Za-z0-9_-]+)\\)" "\\1" folder "${call}")
  list(APPEND folders "${folder}")
endforeach()
list(LENGTH folders folder_count)
if(folder_count LESS 2)
  message(FATAL_ERROR "no folders found in ${ROOT}/CMakeLists.txt")
endif()

# Which folder holds each header.
foreach(folder IN LISTS folders)
  file(GLOB headers RELATIVE "${ROOT}/${folder}" "${ROOT}/${folder}/*.hpp")
  foreach(header IN LISTS headers)
    set(home_of_${header} "${folder}")
  endforeach()
endforeach()

set(violations "")
set(level 0)
foreach(folder IN LISTS folders)
  file(GLOB sources "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      get_filename_component(header "${header}" NAME)
      if(NOT DEFINED home_of_${header})
        continue()  # not one of matrix-bench's own headers
      endif()
      list(FIND folders "${home_of_${header}}" header_level)
      if(header_level GREATER level)
        file(RELATIVE_PATH where "${ROOT}" "${source}")
        list(APPEND violations "${where} includes ${home_of_${header}}/${header}")
      endif()
    endforeach()
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "matrix-bench includes that point up (order: ${folders}):\n  ${text}")
endif()
message(STATUS "matrix-bench layering: ${folders}, no include points up")
