/*
 * Switches the C runtime's two output streams to binary; off Windows the body is empty.
 */
#include "standard_streams.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

void use_binary_standard_streams() noexcept {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
