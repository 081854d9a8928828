# Flags for every target. The arithmetic must stay strict IEEE single
# precision in every build type and on every target: no contraction of
# a*b+c into a fused multiply-add (GCC contracts by default wherever the
# target has one, x86 with FMA and every ARM64 alike), and no part of
# -ffast-math.
include(CheckCXXCompilerFlag)

if(MSVC)
  # MSVC and clang-cl. Not built here: kept to what the flags plainly say.
  # /fp:strict keeps IEEE semantics and never contracts (no /fp:fast).
  add_compile_options(/W4 /fp:strict)
  # MSVC cannot target the host it runs on; AVX2 runs on nearly every x86-64
  # machine of the last ten years, where /arch:AVX512 would not.
  if(MATRIX_HOST_ISA AND CMAKE_CXX_COMPILER_ARCHITECTURE_ID MATCHES "^(x64|X86)$")
    add_compile_options(/arch:AVX2)
    message(STATUS "Target ISA: AVX2 (/arch:AVX2); MSVC has no flag for this host's own ISA")
  else()
    message(STATUS "Target ISA: portable baseline of the target architecture")
  endif()
else()
  add_compile_options(-Wall -Wextra -ffp-contract=off)

  # Each object keeps the switches it was compiled with (section
  # .GCC.command.line), so that matrix-bench can say what a build tree's
  # programs were made with, debug information or not. ELF only: PE and
  # Mach-O have no such section.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      add_compile_options(-frecord-gcc-switches)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      add_compile_options(-frecord-command-line)
    endif()
  endif()

  # x86 compilers take -march=native; some ARM compilers take only -mcpu=native.
  set(host_isa_flags "")
  if(MATRIX_HOST_ISA)
    check_cxx_compiler_flag(-march=native MATRIX_HAS_MARCH_NATIVE)
    if(MATRIX_HAS_MARCH_NATIVE)
      set(host_isa_flags -march=native)
    else()
      check_cxx_compiler_flag(-mcpu=native MATRIX_HAS_MCPU_NATIVE)
      if(MATRIX_HAS_MCPU_NATIVE)
        set(host_isa_flags -mcpu=native)
      endif()
    endif()
  endif()

  if(host_isa_flags)
    # Let the vectorizer use the widest registers the host has (512-bit where
    # AVX-512 exists); compilers otherwise often stop at 256 bits. Only x86
    # compilers know the flag.
    if(MATRIX_VECTOR_WIDTH)
      check_cxx_compiler_flag(-mprefer-vector-width=${MATRIX_VECTOR_WIDTH} MATRIX_HAS_PREFER_VECTOR_WIDTH)
      if(MATRIX_HAS_PREFER_VECTOR_WIDTH)
        list(APPEND host_isa_flags -mprefer-vector-width=${MATRIX_VECTOR_WIDTH})
      endif()
    endif()
    add_compile_options(${host_isa_flags})
    list(JOIN host_isa_flags " " shown)
    message(STATUS "Target ISA: this host (${shown}); binaries may not run on other machines")
  elseif(MATRIX_HOST_ISA)
    message(STATUS "Target ISA: portable baseline of the target architecture: "
                   "the compiler takes neither -march=native nor -mcpu=native")
  else()
    message(STATUS "Target ISA: portable baseline of the target architecture")
  endif()
endif()

# Knobs for measuring what each choice is worth (bench/compare-configurations.sh).
if(NOT MATRIX_ALIAS_HINTS)
  add_compile_definitions(MATRIX_NO_ALIAS_HINTS)
endif()
if(MATRIX_ARRAY_OFFSET)
  add_compile_definitions(MATRIX_ARRAY_OFFSET=${MATRIX_ARRAY_OFFSET})
endif()

# The sanitizers and the fuzzer need GCC or Clang with its own driver.
if(MSVC AND (MATRIX_SANITIZE OR MATRIX_BUILD_FUZZERS))
  message(FATAL_ERROR "MATRIX_SANITIZE and MATRIX_BUILD_FUZZERS need GCC or Clang, not an MSVC-style compiler")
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
