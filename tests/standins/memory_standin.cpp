// Touches as many MiB as its argument says, then prints its own peak
// resident memory in KiB as the kernel counts it (VmHWM) and exits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::size_t bytes = std::strtoull(argv[1], nullptr, 10) << 20;
    void* memory = std::malloc(bytes);
    if (memory == nullptr) return 1;
    auto* block = static_cast<volatile char*>(memory);
    for (std::size_t i = 0; i < bytes; i += 4096) block[i] = 1;
    long peak_kib = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) peak_kib = std::strtol(line.c_str() + 6, nullptr, 10);
    std::free(memory);  // freed, so that LeakSanitizer has nothing to say
    if (peak_kib < 0) return 1;
    std::printf("%ld\n", peak_kib);
    return 0;
}
