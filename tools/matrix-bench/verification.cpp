/*
 * Checks the matrix a program wrote by recomputing from its inputs in double precision.
 * verify_result loads the inputs and M3.dat, compares their sizes and hands them to the check for
 * the program: sums must match exactly, products and inverses may differ within a rounding error
 * bound. Those two pass their errors to a WorstElement, whose worst ratio of error to bound
 * decides the verdict. Trouble with the inputs gives unchecked, trouble with the result gives
 * failed.
 */
#include "verification.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "matrix_file.hpp"

namespace {

using Outcome = Verdict::Outcome;

constexpr double unit_roundoff = 0x1p-24;  // of single precision
constexpr double float_max = std::numeric_limits<float>::max();

struct Matrix {
    std::int32_t n = 0;
    MatrixValues values;
    // The 64-bit indices make the product r * n 64-bit as well; in 32 bits it would overflow once
    // n passes 46340.
    float at(std::int64_t r, std::int64_t c) const { return values[r * n + c]; }
};

Matrix load(const std::filesystem::path& path) {
    Matrix matrix;
    read_matrix(path.c_str(), matrix.n, matrix.values, MissingInputPolicy::quiet);
    return matrix;
}

// Bounds the relative error built up by k roundings, and holds only while k * unit_roundoff is
// below 1, that is k below 2^24. For k = 1000 it is about 6e-5.
double gamma(double k) { return k * unit_roundoff / (1 - k * unit_roundoff); }

// Tells +0 from -0, which == treats as equal.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Keeps the element whose error comes closest to (or furthest past) its bound.
class WorstElement {
public:
    // `what` names the checked elements in a failure's detail.
    WorstElement(std::int64_t n, std::string what) : n_(n), what_(std::move(what)) {}

    void observe(double error, double bound, std::int64_t index) {
        double ratio = error / bound;
        // 0 / 0 means no error where none is allowed, so it counts as 0; any other NaN, such as
        // one from a NaN error, must fail and becomes infinite.
        if (std::isnan(ratio)) ratio = error == 0 ? 0 : INFINITY;
        // The first element is recorded even at ratio 0, so that a passing verdict still reports a
        // bound; on ties the earlier element stays.
        if (!seen_ || ratio > ratio_) {
            seen_ = true;
            ratio_ = ratio;
            index_ = index;
            verdict_.largest_error = error;
            verdict_.bound = bound;
        }
    }

    Verdict verdict() const {
        Verdict verdict = verdict_;
        // An error exactly equal to its bound passes.
        verdict.outcome = ratio_ <= 1 ? Outcome::passed : Outcome::failed;
        if (verdict.outcome == Outcome::failed)
            verdict.detail = what_ + " (" + std::to_string(index_ / n_) + ", " +
                             std::to_string(index_ % n_) + ") is off by more than its bound";
        return verdict;
    }

private:
    std::int64_t n_;
    std::string what_;
    bool seen_ = false;
    std::int64_t index_ = 0;
    double ratio_ = 0;
    Verdict verdict_;
};

// Non-finite expectations must be met exactly in kind: NaN for NaN, the
// same infinity for an infinity.
bool matches_non_finite(float actual, double expected) {
    // NaN never compares equal, not even to itself, so it needs its own test.
    if (std::isnan(expected)) return std::isnan(actual);
    return static_cast<double>(actual) == expected;
}

Verdict verify_sum(const Matrix& a, const Matrix& b, const Matrix& c) {
    Verdict verdict{Outcome::passed, 0, 0, ""};
    std::int64_t wrong = 0;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // The double sum of two floats, rounded to float, is the correctly
        // rounded single-precision sum: double rounding is harmless here.
        const auto expected =
            static_cast<float>(static_cast<double>(a.values[i]) + static_cast<double>(b.values[i]));
        const float actual = c.values[i];
        // Any NaN will do for an expected NaN, whatever its bits; everything else must agree bit
        // for bit.
        if (std::isnan(expected) ? std::isnan(actual) : same_bits(actual, expected)) continue;
        double error = std::fabs(double(actual) - double(expected));
        if (!(error > 0)) error = INFINITY;  // a NaN, or zeros of opposite signs
        verdict.largest_error = std::max(verdict.largest_error, error);
        // Keeps the position of the first wrong element only; the total is put in front after the
        // loop, as in "3 wrong; first: element (0, 2) ...".
        if (wrong++ == 0)
            verdict.detail = "element (" + std::to_string(i / c.n) + ", " +
                             std::to_string(i % c.n) + ") differs from the exact sum";
    }
    if (wrong > 0) {
        verdict.outcome = Outcome::failed;
        verdict.detail = std::to_string(wrong) + " wrong; first: " + verdict.detail;
    }
    return verdict;
}

Verdict verify_product(const Matrix& a, const Matrix& b, const Matrix& c) {
    const std::int64_t n = a.n;
    // One row of the product is held at a time: the reference sums, and the sums of absolute terms
    // that scale the error bound.
    std::vector<double> exact(n), magnitude(n);
    // |fl(sum) - sum| <= gamma_n * sum |a_ik b_kj|, plus one smallest subnormal
    // per operation for underflow.
    const double bound_factor = gamma(static_cast<double>(n));
    // Each element takes about n multiplications and n additions, hence the factor 2n.
    const double underflow_slack = 2.0 * static_cast<double>(n) * 0x1p-149;
    WorstElement worst(n, "element");
    for (std::int64_t i = 0; i < n; ++i) {
        std::fill(exact.begin(), exact.end(), 0.0);
        std::fill(magnitude.begin(), magnitude.end(), 0.0);
        for (std::int64_t k = 0; k < n; ++k) {
            const double x = a.at(i, k);
            for (std::int64_t j = 0; j < n; ++j) {
                // The product of two 24-bit significands fits in the 53 bits of a double, so this
                // is exact and only the additions below round.
                const double term = static_cast<double>(b.at(k, j)) * x;
                exact[j] += term;
                // Infinite and NaN terms are left out, so the magnitude stays finite and the
                // overflow test below speaks of the finite terms alone.
                if (std::isfinite(term)) magnitude[j] += std::fabs(term);
            }
        }
        for (std::int64_t j = 0; j < n; ++j) {
            const float actual = c.at(i, j);
            // No partial sum, in whatever order it is formed, exceeds the magnitude in size.
            // Stopping at half the float maximum leaves room for rounding on top.
            const bool may_overflow = magnitude[j] > float_max / 2;
            // Finite floats cannot overflow these double sums, so a non-finite value here comes
            // from an infinity or NaN in the inputs.
            if (!std::isfinite(exact[j])) {
                // A single-precision partial sum that overflowed can meet an
                // infinity of the other sign, which makes NaN right as well.
                const bool matches =
                    matches_non_finite(actual, exact[j]) || (may_overflow && std::isnan(actual));
                // There is no meaningful distance here, so a match is entered as ratio 0 and a
                // mismatch as an infinite one.
                worst.observe(matches ? 0.0 : INFINITY, 1.0, i * n + j);
            } else if (may_overflow) {
                continue;  // single-precision partial sums may overflow: no bound
            } else {
                worst.observe(std::fabs(double(actual) - exact[j]),
                              bound_factor * magnitude[j] + underflow_slack, i * n + j);
            }
        }
    }
    return worst.verdict();
}

// The infinity norm, used to scale the bound in verify_inverse.
double max_row_sum(const Matrix& m) {
    double largest = 0;
    for (std::int64_t r = 0; r < m.n; ++r) {
        double sum = 0;
        for (std::int64_t c = 0; c < m.n; ++c) sum += std::fabs(double(m.at(r, c)));
        largest = std::max(largest, sum);
    }
    return largest;
}

Verdict verify_inverse(const Matrix& a, const Matrix& x) {
    const std::int64_t n = a.n;
    const auto all_finite = [](const Matrix& m) {
        return std::all_of(m.values.begin(), m.values.end(),
                           [](float v) { return std::isfinite(v); });
    };
    // The input is tested first, so that a program is not blamed for an inverse of something that
    // holds no finite matrix.
    if (!all_finite(a)) return {Outcome::unchecked, 0, 0, "input holds infinities or NaNs"};
    if (!all_finite(x)) return {Outcome::failed, INFINITY, 0, "inverse holds infinities or NaNs"};

    // The residual A X - I in double, against a normwise bound for
    // single-precision elimination: c n u ||A|| ||X||.
    const double bound = 4.0 * gamma(static_cast<double>(n)) * max_row_sum(a) * max_row_sum(x);
    WorstElement worst(n, "element of A X - I");
    std::vector<double> row(n);
    for (std::int64_t i = 0; i < n; ++i) {
        std::fill(row.begin(), row.end(), 0.0);
        for (std::int64_t k = 0; k < n; ++k) {
            const double factor = a.at(i, k);
            // Adds row k of X, scaled by A(i, k), so row i of the product builds up while X is
            // read along its rows.
            for (std::int64_t j = 0; j < n; ++j) row[j] += factor * static_cast<double>(x.at(k, j));
        }
        for (std::int64_t j = 0; j < n; ++j)
            worst.observe(std::fabs(row[j] - (i == j ? 1.0 : 0.0)), bound, i * n + j);
    }
    return worst.verdict();
}

}  // namespace

std::string_view outcome_name(Verdict::Outcome outcome) {
    switch (outcome) {
        case Outcome::passed:
            return "ok";
        case Outcome::failed:
            return "WRONG";
        case Outcome::unchecked:
            return "unchecked";
    }
    return "";
}

Verdict verify_result(Program program, const std::filesystem::path& directory) {
    std::vector<Matrix> inputs;
    try {
        for (const std::string& name : input_files(program))
            inputs.push_back(load(directory / name));
    } catch (const std::runtime_error& error) {
        // Without readable inputs nothing can be said about the program, whereas an unreadable
        // result below counts against it.
        return {Outcome::unchecked, 0, 0, std::string("input: ") + error.what()};
    }
    Matrix result;
    try {
        result = load(directory / "M3.dat");
    } catch (const std::runtime_error& error) {
        return {Outcome::failed, INFINITY, 0, error.what()};
    }
    const std::int32_t n = inputs.front().n;
    for (const Matrix& input : inputs)
        if (input.n != n) return {Outcome::unchecked, 0, 0, "inputs of different sizes"};
    // The checks index all matrices with one n and Matrix::at does no range check, so the sizes
    // must agree before any of them runs.
    if (result.n != n)
        return {Outcome::failed, INFINITY, 0,
                "M3.dat is " + std::to_string(result.n) + "x" + std::to_string(result.n) +
                    ", expected " + std::to_string(n) + "x" + std::to_string(n)};

    // The operands go by position: input_files must list one file for the inverse and two for the
    // product and the sum, left operand first.
    switch (program) {
        case Program::gauss_jordan:
            return verify_inverse(inputs[0], result);
        case Program::dense_product:
            return verify_product(inputs[0], inputs[1], result);
        case Program::dense_addition:
            return verify_sum(inputs[0], inputs[1], result);
    }
    return {};
}
