// Standard output and standard error carry exactly the bytes written: the
// timing line and the missing-input message end in a line feed alone on
// every system.
#pragma once

// Called first thing by every program. Windows opens both streams in text
// mode, which writes a carriage return before each line feed; elsewhere
// there is nothing to do.
void use_binary_standard_streams() noexcept;
