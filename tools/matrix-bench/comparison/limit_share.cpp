/*
 * Divides a build's throughput by its case's limit; a limit of zero or less gives nothing.
 */
#include "limit_share.hpp"

namespace matrix_bench {

std::optional<double> share_of_limit(const BuildFigures& figures) {
    const auto& limit = figures.result.limit;
    if (!figures.throughput || !limit || limit->throughput <= 0) return std::nullopt;
    return *figures.throughput / limit->throughput;
}

}  // namespace matrix_bench
