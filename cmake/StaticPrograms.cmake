# The six programs are linked statically where the toolchain can: a static
# program skips the dynamic loader and the relocation of libstdc++, which is
# most of the start of a short run. Only optimized configurations, and never
# under the sanitizers or the fuzzers, whose runtimes need dynamic linking.
include(CheckCXXSourceCompiles)

set(MATRIX_STATIC_CONFIGS Release RelWithDebInfo MinSizeRel)
set(matrix_static_programs OFF)
if(NOT MATRIX_STATIC_PROGRAMS)
  set(reason "MATRIX_STATIC_PROGRAMS is OFF")
elseif(MATRIX_SANITIZE OR MATRIX_BUILD_FUZZERS)
  set(reason "sanitized and fuzzing builds link dynamically")
elseif(MSVC)
  set(reason "not attempted with MSVC")
else()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles([[
    #include <fstream>
    #include <iostream>
    int main() { std::ofstream file("x"); std::cout << 1.5; }
  ]] MATRIX_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT MATRIX_CAN_LINK_STATIC)
    set(reason "the toolchain cannot link C++ programs with -static")
  elseif(CMAKE_CONFIGURATION_TYPES)
    set(matrix_static_programs ON)
    set(reason "in the ${MATRIX_STATIC_CONFIGS} configurations")
  elseif(CMAKE_BUILD_TYPE IN_LIST MATRIX_STATIC_CONFIGS)
    set(matrix_static_programs ON)
    set(reason "${CMAKE_BUILD_TYPE} build")
  else()
    set(reason "${CMAKE_BUILD_TYPE} is not an optimized build")
  endif()
endif()
if(matrix_static_programs)
  message(STATUS "Programs: linked statically (${reason})")
else()
  message(STATUS "Programs: linked dynamically (${reason})")
endif()

# Links `target` statically when that was chosen above.
function(matrix_link_program target)
  if(matrix_static_programs)
    list(JOIN MATRIX_STATIC_CONFIGS "," configs)
    target_link_options(${target} PRIVATE "$<$<CONFIG:${configs}>:-static>")
  endif()
endfunction()
