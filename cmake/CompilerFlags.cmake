# Flags for every target. The arithmetic must stay strict IEEE single
# precision in every build type: no contraction of a*b+c into a fused
# multiply-add (GCC contracts by default), and no part of -ffast-math.
include(CheckCXXCompilerFlag)

add_compile_options(-Wall -Wextra -ffp-contract=off)

if(MATRIX_HOST_ISA)
  check_cxx_compiler_flag(-march=native MATRIX_HAS_MARCH_NATIVE)
  if(NOT MATRIX_HAS_MARCH_NATIVE)
    message(FATAL_ERROR "The compiler does not accept -march=native; configure with -DMATRIX_HOST_ISA=OFF")
  endif()
  add_compile_options(-march=native)
  # Let the vectorizer use the widest registers the host has (512-bit where
  # AVX-512 exists); compilers otherwise often stop at 256 bits.
  if(MATRIX_VECTOR_WIDTH)
    check_cxx_compiler_flag(-mprefer-vector-width=${MATRIX_VECTOR_WIDTH} MATRIX_HAS_PREFER_VECTOR_WIDTH)
    if(MATRIX_HAS_PREFER_VECTOR_WIDTH)
      add_compile_options(-mprefer-vector-width=${MATRIX_VECTOR_WIDTH})
    endif()
  endif()
  message(STATUS "Target ISA: this host (-march=native); binaries may not run on other machines")
else()
  message(STATUS "Target ISA: portable baseline of the target architecture")
endif()

# Knobs for measuring what each choice is worth (bench/compare-configurations.sh).
if(NOT MATRIX_ALIAS_HINTS)
  add_compile_definitions(MATRIX_NO_ALIAS_HINTS)
endif()
if(MATRIX_ARRAY_OFFSET)
  add_compile_definitions(MATRIX_ARRAY_OFFSET=${MATRIX_ARRAY_OFFSET})
endif()

if(MATRIX_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(${sanitizers})
  add_compile_definitions(MATRIX_SANITIZED)
  # GCC 12 reports false uninitialized uses inside <regex> under the sanitizers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
if(MATRIX_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage instrumentation for the code under test; the fuzz target itself
  # links the fuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
