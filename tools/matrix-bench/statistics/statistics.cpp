#include "statistics.hpp"

#include <algorithm>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace matrix_bench {

namespace {

// Largest combined sample whose rank-sum distribution is enumerated exactly.
constexpr std::size_t largest_exact_sample = 60;

// Mid-ranks of the pooled values, doubled so that they are integers.
std::vector<long> doubled_mid_ranks(const std::vector<double>& pooled) {
    std::vector<std::size_t> order(pooled.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return pooled[a] < pooled[b]; });
    std::vector<long> ranks(pooled.size());
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start;
        while (end < order.size() && pooled[order[end]] == pooled[order[start]]) ++end;
        // Ranks start + 1 .. end share their mean; doubled: start + 1 + end.
        for (std::size_t i = start; i < end; ++i)
            ranks[order[i]] = static_cast<long>(start + 1 + end);
        start = end;
    }
    return ranks;
}

// P(|S - mean| >= |observed - mean|) where S is the sum of `m` ranks drawn
// without replacement from `ranks`, all subsets equally likely.
double exact_two_sided(const std::vector<long>& ranks, std::size_t m, long observed) {
    const long total = std::accumulate(ranks.begin(), ranks.end(), 0L);
    // ways[j][s]: subsets of j ranks (among those seen so far) summing to s.
    std::vector<std::vector<double>> ways(m + 1, std::vector<double>(total + 1, 0.0));
    ways[0][0] = 1;
    for (long rank : ranks)
        for (std::size_t j = m; j >= 1; --j)
            for (long s = total; s >= rank; --s) ways[j][s] += ways[j - 1][s - rank];
    const double subsets = std::accumulate(ways[m].begin(), ways[m].end(), 0.0);
    // Twice the mean, to stay in integers: m * total / N.
    const double mean =
        static_cast<double>(m) * static_cast<double>(total) / static_cast<double>(ranks.size());
    const double distance = std::fabs(static_cast<double>(observed) - mean);
    double tail = 0;
    for (long s = 0; s <= total; ++s)
        if (ways[m][s] > 0 && std::fabs(static_cast<double>(s) - mean) >= distance - 1e-9)
            tail += ways[m][s];
    return std::min(1.0, tail / subsets);
}

double normal_two_sided(const std::vector<long>& doubled_ranks, std::size_t m, std::size_t n,
                        long observed_doubled) {
    const double first = static_cast<double>(m);
    const double second = static_cast<double>(n);
    const double pooled = first + second;
    const double u = static_cast<double>(observed_doubled) / 2.0 - first * (first + 1) / 2.0;
    const double mean_u = first * second / 2.0;
    // Tie correction: sum of t^3 - t over groups of tied values.
    std::vector<long> sorted = doubled_ranks;
    std::sort(sorted.begin(), sorted.end());
    double ties = 0;
    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start;
        while (end < sorted.size() && sorted[end] == sorted[start]) ++end;
        const double t = static_cast<double>(end - start);
        ties += t * t * t - t;
        start = end;
    }
    const double variance = first * second / 12.0 * ((pooled + 1) - ties / (pooled * (pooled - 1)));
    if (variance <= 0) return 1.0;  // every value tied
    // Continuity correction of one half towards the mean.
    const double z = std::max(0.0, std::fabs(u - mean_u) - 0.5) / std::sqrt(variance);
    const boost::math::normal_distribution<> standard;
    return std::min(1.0, 2.0 * boost::math::cdf(boost::math::complement(standard, z)));
}

}  // namespace

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<MedianInterval> median_confidence_interval(std::vector<double> values, double level) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t count = values.size();
    const boost::math::binomial_distribution<> binomial(static_cast<double>(count), 0.5);
    // The interval [x(k), x(count + 1 - k)] misses the median with
    // probability 2 * P(B <= k - 1); take the largest k that keeps the level.
    std::size_t k = 1;
    while (k + 1 <= (count + 1) / 2 &&
           1.0 - 2.0 * boost::math::cdf(binomial, static_cast<double>(k)) >= level)
        ++k;
    MedianInterval interval;
    interval.lower = values[k - 1];
    interval.upper = values[count - k];
    interval.coverage =
        count == 1 ? 0.0 : 1.0 - 2.0 * boost::math::cdf(binomial, static_cast<double>(k - 1));
    interval.reaches_level = interval.coverage >= level;
    return interval;
}

// The widest interval, the whole range, misses the median only where every
// value lies on one side of it: with probability 2 / 2^count.
int fewest_values_reaching(double level) {
    int count = 1;
    while (1.0 - 2.0 * std::pow(0.5, count) < level) ++count;
    return count;
}

double mann_whitney_p_value(const std::vector<double>& first, const std::vector<double>& second) {
    if (first.empty() || second.empty())
        throw std::invalid_argument("the U test needs two non-empty samples");
    std::vector<double> pooled = first;
    pooled.insert(pooled.end(), second.begin(), second.end());
    const std::vector<long> ranks = doubled_mid_ranks(pooled);
    const long observed = std::accumulate(ranks.begin(), ranks.begin() + first.size(), 0L);
    if (pooled.size() <= largest_exact_sample)
        return exact_two_sided(ranks, first.size(), observed);
    return normal_two_sided(ranks, first.size(), second.size(), observed);
}

std::optional<double> relative_half_width(std::span<const double> times) {
    const std::vector<double> values(times.begin(), times.end());
    const auto interval = median_confidence_interval(values);
    const double middle = median(values);
    if (!interval || !interval->reaches_level || middle <= 0) return std::nullopt;
    return std::max(middle - interval->lower, interval->upper - middle) / middle;
}

}  // namespace matrix_bench
