// MATRIX_RESTRICT marks kernel arrays that never overlap, so the compiler can
// vectorize their loops without runtime overlap checks. A build can turn the
// hint off (MATRIX_ALIAS_HINTS=OFF) to measure what it is worth.
#pragma once

#ifdef MATRIX_NO_ALIAS_HINTS
#define MATRIX_RESTRICT
#else
#define MATRIX_RESTRICT __restrict
#endif
