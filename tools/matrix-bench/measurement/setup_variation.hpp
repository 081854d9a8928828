// What a program run's setup is varied by, so that it becomes noise that
// averages out over the runs instead of a bias that looks like a
// difference between builds. The size of a program's environment and the
// length of its working directory's name (which a shell passes on in PWD)
// move where its stack starts, and with it the alignment of what the
// program keeps there: enough to change its speed by several per cent
// (Mytkowicz, Diwan, Hauswirth and Sweeney, "Producing wrong data without
// doing anything obviously wrong!", ASPLOS 2009). Each run gets a padding
// variable of random length and a working directory of random name length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace matrix_bench {

// The variable that carries the padding; its value is that many 'x'.
inline constexpr const char* padding_variable = "MATRIX_BENCH_PADDING";
// Paddings run from 0 to this many bytes: a page, over which every
// alignment of the stack comes round.
constexpr int largest_padding = 4095;
// The random part of a working directory's name runs from 0 to this many
// characters.
constexpr int largest_name_padding = 63;

struct RunSetup {
    int environment_padding = 0;    // bytes of the padding variable's value
    int directory_name_length = 0;  // characters of the working directory's last component
};

// Draws the next run's padding and the random part of its directory name.
class SetupVariation {
public:
    explicit SetupVariation(std::uint64_t seed) : engine_(seed) {}
    // `stem`: the fixed start of the directory's name, such as "build-0".
    RunSetup draw(const std::string& stem);

private:
    std::mt19937_64 engine_;
};

// The name of a build's working directory for `setup`: the stem, then '-'
// and 'x' up to the length.
std::string directory_name(const std::string& stem, const RunSetup& setup);

// The entries a run's environment gets: the padding and PWD, as a shell
// would set it for `directory`.
std::vector<std::string> setup_environment(const RunSetup& setup,
                                           const std::filesystem::path& directory);

}  // namespace matrix_bench
