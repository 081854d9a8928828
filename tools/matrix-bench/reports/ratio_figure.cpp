#include "ratio_figure.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstddef>

namespace matrix_bench {

namespace {

constexpr int significant_digits = 3;

// "1234567" as "1,234,567".
std::string grouped_by_thousands(const std::string& digits) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

}  // namespace

std::string ratio_figure(double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0) return fmt::format("{}", ratio);
    // fmt rounds the decimal correctly: "7.50e-04" gives the three digits
    // and where the point goes, with no rounding of our own to get wrong.
    const std::string scientific = fmt::format("{:.{}e}", ratio, significant_digits - 1);
    const std::string digits =
        scientific.substr(0, 1) + scientific.substr(2, significant_digits - 1);
    const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));

    if (exponent >= significant_digits - 1)
        return grouped_by_thousands(digits + std::string(exponent - (significant_digits - 1), '0'));
    if (exponent >= 0) return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    return "0." + std::string(-exponent - 1, '0') + digits;
}

}  // namespace matrix_bench
