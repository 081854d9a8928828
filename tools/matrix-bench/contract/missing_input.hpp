// The report policy's message for an input that cannot be opened, as the
// programs print it (common/matrix_file.hpp defines it for both): "Error:
// File not found" and a line feed, alone on standard error. The quiet
// policy prints nothing.
#pragma once

#include "matrix_file.hpp"
