# Writes matrix-bench's version header at build time, so that --version names
# the commit the executable was built from, not the one its tree was
# configured from. configure_file rewrites the header only when its text
# changes, so an unchanged commit recompiles nothing.
#
#   cmake -DSOURCE_DIR=... -DINPUT=version.hpp.in -DOUTPUT=.../version.hpp
#         -DPROJECT_VERSION=... -P WriteVersion.cmake
set(MATRIX_BENCH_COMMIT unknown)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} describe --always --dirty
                  WORKING_DIRECTORY ${SOURCE_DIR}
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND described)
    set(MATRIX_BENCH_COMMIT ${described})
  endif()
endif()
configure_file(${INPUT} ${OUTPUT} @ONLY)
