/*
 * Draws random setup sizes for a run and turns them into a directory name and environment entries.
 * Only the drawing uses the engine, so the other functions give the same text for the same setup.
 */
#include "setup_variation.hpp"

#include <algorithm>

namespace matrix_bench {

RunSetup SetupVariation::draw(const std::string& stem) {
    std::uniform_int_distribution<int> padding(0, largest_padding);
    std::uniform_int_distribution<int> name(0, largest_name_padding);
    RunSetup setup;
    setup.environment_padding = padding(engine_);
    // For "build-0" the length is 8 to 71: seven characters, the '-' and up to 63 'x'.
    setup.directory_name_length = static_cast<int>(stem.size()) + 1 + name(engine_);
    return setup;
}

std::string directory_name(const std::string& stem, const RunSetup& setup) {
    const int fill = setup.directory_name_length - static_cast<int>(stem.size()) - 1;
    return stem + "-" + std::string(static_cast<std::size_t>(std::max(0, fill)), 'x');
}

std::vector<std::string> setup_environment(const RunSetup& setup,
                                           const std::filesystem::path& directory) {
    return {std::string(padding_variable) + "=" +
                std::string(static_cast<std::size_t>(setup.environment_padding), 'x'),
            "PWD=" + directory.string()};
}

}  // namespace matrix_bench
