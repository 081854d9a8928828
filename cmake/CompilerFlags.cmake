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
  check_cxx_compiler_flag(-mprefer-vector-width=512 MATRIX_HAS_PREFER_VECTOR_WIDTH)
  if(MATRIX_HAS_PREFER_VECTOR_WIDTH)
    add_compile_options(-mprefer-vector-width=512)
  endif()
  message(STATUS "Target ISA: this host (-march=native); binaries may not run on other machines")
else()
  message(STATUS "Target ISA: portable baseline of the target architecture")
endif()
