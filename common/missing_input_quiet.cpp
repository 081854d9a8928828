/*
 * Selects at link time that an input file that cannot be opened throws.
 */
#include "matrix_file.hpp"

const MissingInputPolicy build_missing_input_policy = MissingInputPolicy::quiet;
