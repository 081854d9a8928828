/*
 * Judges a result file in two stages. expect_result loads the inputs and runs the reference loops,
 * or records why no judgement is possible; judge_result then loads the result, checks its size and
 * compares it bit for bit with the reference. Where bits differ, a sum is wrong at once, while a
 * product or an inverse is held against double-precision values and bounds, and the element with
 * the largest share of its bound decides. Large products are compared on a sample of rows only.
 */
#include "verification.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "inverse_bound.hpp"
#include "matrix_file.hpp"
#include "matrix_file_check.hpp"
#include "product_bound.hpp"
#include "reference_loops.hpp"
#include "ulp_distance.hpp"

namespace matrix_bench {

namespace {

using Outcome = Verdict::Outcome;

struct Matrix {
    std::int32_t n = 0;
    MatrixValues values;
};

// Throws std::runtime_error with what is wrong with the file.
Matrix load(const std::filesystem::path& path) {
    if (const std::optional<std::string> problem = matrix_file_problem(path))
        throw std::runtime_error(*problem);
    Matrix matrix;
    read_matrix(path.c_str(), matrix.n, matrix.values, MissingInputPolicy::quiet);
    return matrix;
}

Verdict verdict_of(Outcome outcome, std::string detail) {
    Verdict verdict;
    verdict.outcome = outcome;
    verdict.detail = std::move(detail);
    // No element was judged on this path, so the infinite error stands for a result that is wrong
    // as a whole, such as an unreadable file.
    if (outcome == Outcome::wrong) verdict.largest_error = INFINITY;
    return verdict;
}

// Values lie row by row: with n = 4, index 6 is element (1, 2).
std::string element_name(std::int64_t index, std::int64_t n) {
    return fmt::format("element ({}, {})", index / n, index % n);
}

// Where a result departs from the exact one.
struct Differences {
    // Elements that fail same_result. Zeros of opposite signs count although they are 0 ulps
    // apart, so this can be positive while largest_ulps stays 0.
    std::int64_t count = 0;
    std::uint64_t largest_ulps = 0;
    std::int64_t first_index = -1;
    std::vector<std::int64_t> rows;  // rows that hold a difference, ascending
};

// Over `row_count` rows of n elements each.
Differences compare_bits(const MatrixValues& result, const MatrixValues& exact,
                         std::int64_t row_count, std::int64_t n) {
    Differences differences;
    for (std::int64_t r = 0; r < row_count; ++r) {
        bool row_differs = false;
        for (std::int64_t index = r * n; index < (r + 1) * n; ++index) {
            if (same_result(result[index], exact[index])) continue;
            if (differences.count++ == 0) differences.first_index = index;
            differences.largest_ulps =
                std::max(differences.largest_ulps, ulp_distance(result[index], exact[index]));
            row_differs = true;
        }
        if (row_differs) differences.rows.push_back(r);
    }
    return differences;
}

using RowOf = std::function<std::int64_t(std::int64_t)>;
const RowOf same_row = [](std::int64_t r) { return r; };

// Keeps the element whose error comes closest to (or furthest past) its bound.
class WorstElement {
public:
    // Ranks elements by error / bound, not by error alone: 3e-7 against 1e-7 gives 3 and outweighs
    // 1e-3 against 1e-2, which gives 0.1. A positive error over a bound of 0 divides to infinity;
    // an error of 0 skips the division, since 0 / 0 would be NaN.
    void observe(double error, double bound, std::int64_t index) {
        // A bound of 0 admits no error at all; an infinite bound admits any.
        double ratio = error == 0 ? 0 : error / bound;
        if (std::isnan(ratio)) ratio = 0;  // an infinite error under an infinite bound
        // The index test records the first element even at ratio 0; later ties keep the earlier
        // element.
        if (index_ < 0 || ratio > ratio_) {
            ratio_ = ratio;
            index_ = index;
            error_ = error;
            bound_ = bound;
        }
    }

    // `row_of` names the matrix row of a row of the values judged.
    void fill(Verdict& verdict, std::int64_t n, const RowOf& row_of) const {
        verdict.largest_error = error_;
        verdict.bound = bound_;
        // An error equal to its bound still passes. At least one element must have been observed
        // before: with none, the initial ratio of 0 would read as within bound.
        verdict.outcome = ratio_ <= 1 ? Outcome::within_bound : Outcome::wrong;
        if (verdict.outcome == Outcome::wrong)
            verdict.detail = element_name(row_of(index_ / n) * n + index_ % n, n) +
                             " is off by more than its bound";
    }

private:
    std::int64_t index_ = -1;
    double ratio_ = 0;
    double error_ = 0;
    double bound_ = 0;
};

using ExpectRow = std::function<void(std::int64_t row, RowExpectation& expectation)>;

// Judges each differing element against its row's expectation; elements
// with the exact bits need no bound.
void judge_differences(const MatrixValues& result, const MatrixValues& exact, std::int64_t n,
                       const std::vector<std::int64_t>& rows, const ExpectRow& expect_row,
                       Verdict& verdict, const RowOf& row_of = same_row) {
    WorstElement worst;
    RowExpectation expectation;
    // Rows without a difference are not listed, which saves the costly expectation for them. One
    // expectation object serves all rows, so expect_row must overwrite it completely.
    for (std::int64_t r : rows) {
        expect_row(r, expectation);
        for (std::int64_t c = 0; c < n; ++c) {
            const std::int64_t index = r * n + c;
            if (same_result(result[index], exact[index])) continue;
            const float actual = result[index];
            const double expected = expectation.expected[c];
            // Subtraction cannot judge these, as ∞ − ∞ is NaN. A mismatch in kind is entered as an
            // infinite error over a bound of 0, which makes the verdict wrong; a match counts as
            // error 0.
            if (!std::isfinite(expected)) {  // to be met in kind
                const bool met = std::isnan(expected) ? std::isnan(actual) : actual == expected;
                worst.observe(met ? 0.0 : INFINITY, 0.0, index);
            } else {
                double error = std::fabs(static_cast<double>(actual) - expected);
                // The expected value is finite here, so a NaN error means that the result holds a
                // NaN. It still passes where the bound is infinite.
                if (std::isnan(error)) error = INFINITY;
                worst.observe(error, expectation.bound[c], index);
            }
        }
    }
    worst.fill(verdict, n, row_of);
}

// The sum has a single correct result: every difference is wrong.
void judge_sum(const MatrixValues& result, const MatrixValues& exact, std::int64_t first_index,
               std::int64_t n, Verdict& verdict) {
    for (std::size_t index = 0; index < result.size(); ++index) {
        if (same_result(result[index], exact[index])) continue;
        double error = std::fabs(static_cast<double>(result[index]) - exact[index]);
        if (!(error > 0)) error = INFINITY;  // a NaN, or zeros of opposite signs
        verdict.largest_error = std::max(verdict.largest_error, error);
    }
    verdict.outcome = Outcome::wrong;
    verdict.detail = element_name(first_index, n) + " differs from the exact sum";
}

// The sampled rows of a product's result against their exact bits, and
// their differences against the rows' bounds.
Verdict judge_sampled_product(const ExpectedResult& expected, const MatrixValues& result) {
    const std::int64_t n = expected.n;
    const std::vector<std::int64_t>& rows = expected.rows;
    const auto row_count = static_cast<std::int64_t>(rows.size());
    MatrixValues picked(static_cast<std::size_t>(row_count * n));
    // Packs the sampled rows one after another, the layout of expected.exact, so that the same
    // index addresses both.
    for (std::int64_t r = 0; r < row_count; ++r)
        std::copy_n(result.begin() + rows[r] * n, n, picked.begin() + r * n);
    // Turns a packed row back into its matrix row for messages: with rows 0, 3, 6 and 9, packed
    // row 2 is named row 6.
    const RowOf row_of = [&rows](std::int64_t r) { return rows[r]; };

    const Differences differences = compare_bits(picked, expected.exact, row_count, n);
    Verdict verdict;
    verdict.differing_elements = differences.count;
    verdict.largest_ulp_difference = differences.largest_ulps;
    verdict.outcome = Outcome::exact;
    if (differences.count > 0) {
        const MatrixValues& a = expected.inputs[0];
        const MatrixValues& b = expected.inputs[1];
        judge_differences(
            picked, expected.exact, n, differences.rows,
            [&](std::int64_t r, RowExpectation& row) { expect_product_row(n, a, b, r, row); },
            verdict, row_of);
    }
    verdict.checked_rows = row_count;
    const std::string sample = fmt::format("{} of {} rows checked", row_count, n);
    // The sample size is reported even for an exact outcome, which says nothing about the rows
    // left out.
    verdict.detail = verdict.detail.empty() ? sample : verdict.detail + " (" + sample + ")";
    return verdict;
}

std::string ulp_text(std::uint64_t ulps) {
    if (ulps == infinite_ulp_difference) return "not finite";
    return fmt::format("{} ulp{}", ulps, ulps == 1 ? "" : "s");
}

}  // namespace

std::vector<std::int64_t> sampled_rows(std::int32_t n) {
    const std::int64_t size = n;
    const std::int64_t count = std::min(size, sampled_row_count);
    std::vector<std::int64_t> rows;
    // Spreads the rows evenly from 0 to n - 1, both included: n = 10 with a count of 4 gives 0, 3,
    // 6 and 9. As count never exceeds n, the steps are at least 1 and no row repeats. A count of 1
    // is kept apart because it would divide by 0.
    for (std::int64_t i = 0; i < count; ++i)
        rows.push_back(count == 1 ? 0 : i * (size - 1) / (count - 1));
    return rows;
}

std::string_view outcome_name(Verdict::Outcome outcome) {
    switch (outcome) {
        case Outcome::exact:
            return "exact";
        case Outcome::within_bound:
            return "within bound";
        case Outcome::wrong:
            return "wrong";
        case Outcome::unchecked:
            return "unchecked";
    }
    return "";
}

// Reads no result, so one expectation can serve several calls of judge_result. It keeps the
// inputs, which the bounds need if a difference turns up.
ExpectedResult expect_result(Program program, const std::filesystem::path& directory) {
    ExpectedResult expected;
    expected.program = program;
    try {
        for (const std::string& name : input_files(program)) {
            Matrix input = load(directory / name);
            if (expected.inputs.empty()) expected.n = input.n;
            if (input.n != expected.n) {
                expected.unjudgeable = verdict_of(Outcome::unchecked, "inputs of different sizes");
                return expected;
            }
            expected.inputs.push_back(std::move(input.values));
        }
    } catch (const std::runtime_error& error) {
        // A bad input leaves the result unchecked, not wrong, since it says nothing about the
        // program that was run.
        expected.unjudgeable =
            verdict_of(Outcome::unchecked, std::string("input: ") + error.what());
        return expected;
    }

    const std::int32_t n = expected.n;
    const std::vector<MatrixValues>& inputs = expected.inputs;
    switch (program) {
        case Program::gauss_jordan:
            // A singular input has no result to judge, whatever M3.dat holds.
            if (std::optional<MatrixValues> inverse = reference_inverse(n, inputs[0]))
                expected.exact = std::move(*inverse);
            else
                expected.unjudgeable =
                    verdict_of(Outcome::unchecked, "the reference finds the input singular");
            break;
        case Program::dense_product:
            // A non-empty rows tells judge_result that exact holds just these rows, so the two
            // must be set together.
            if (n >= sampled_product_from) {
                expected.rows = sampled_rows(n);
                expected.exact = reference_product_rows(n, inputs[0], inputs[1], expected.rows);
            } else {
                expected.exact = reference_product(n, inputs[0], inputs[1]);
            }
            break;
        case Program::dense_addition:
            expected.exact = reference_sum(inputs[0], inputs[1]);
            break;
    }
    return expected;
}

Verdict judge_result(const ExpectedResult& expected, const std::filesystem::path& path) {
    // Comes before the result is opened: without a usable reference even a missing result file is
    // unchecked, not wrong.
    if (expected.unjudgeable) return *expected.unjudgeable;
    const std::int32_t n = expected.n;
    const MatrixValues& exact = expected.exact;

    Matrix result;
    try {
        result = load(path);
    } catch (const std::runtime_error& error) {
        return verdict_of(Outcome::wrong, error.what());
    }
    if (result.n != n)
        return verdict_of(Outcome::wrong,
                          fmt::format("M3.dat is {0}x{0}, expected {1}x{1}", result.n, n));
    // Reading stops after n*n elements; bytes beyond them make the file damaged.
    std::error_code size_error;
    const std::uintmax_t length = std::filesystem::file_size(path, size_error);
    const std::uintmax_t expected_length =
        sizeof(std::int32_t) + sizeof(float) * result.values.size();
    // load has already refused a regular file that is too short, so a mismatch here means extra
    // bytes, such as 21 where n = 2 needs 20. A path whose size cannot be queried, such as a pipe,
    // skips the test.
    if (!size_error && length != expected_length)
        return verdict_of(Outcome::wrong,
                          fmt::format("M3.dat holds {} bytes, expected {} for {}x{}", length,
                                      expected_length, n, n));

    if (!expected.rows.empty()) return judge_sampled_product(expected, result.values);
    const Differences differences = compare_bits(result.values, exact, n, n);
    Verdict verdict;
    verdict.differing_elements = differences.count;
    verdict.largest_ulp_difference = differences.largest_ulps;
    if (differences.count == 0) {
        verdict.outcome = Outcome::exact;
        return verdict;
    }

    const std::vector<MatrixValues>& inputs = expected.inputs;
    switch (expected.program) {
        case Program::dense_addition:
            judge_sum(result.values, exact, differences.first_index, n, verdict);
            break;
        case Program::dense_product: {
            const MatrixValues& a = inputs[0];
            const MatrixValues& b = inputs[1];
            judge_differences(
                result.values, exact, n, differences.rows,
                [&](std::int64_t r, RowExpectation& row) { expect_product_row(n, a, b, r, row); },
                verdict);
            break;
        }
        case Program::gauss_jordan: {
            // Computed only once a difference is known, as it repeats the whole cubic elimination,
            // and then shared by all rows judged.
            const std::optional<DoubleInverse> inverse = invert_in_double(n, inputs[0]);
            // Double precision can meet a zero pivot where single-precision rounding left one
            // above the reference's threshold. The difference counts set above stay in the
            // verdict.
            if (!inverse) {
                verdict.outcome = Outcome::unchecked;
                verdict.detail = "a pivot is zero in double precision: no inverse to bound against";
                break;
            }
            judge_differences(
                result.values, exact, n, differences.rows,
                [&](std::int64_t r, RowExpectation& row) { expect_inverse_row(*inverse, r, row); },
                verdict);
            break;
        }
    }
    return verdict;
}

Verdict verify_result(Program program, const std::filesystem::path& directory) {
    return judge_result(expect_result(program, directory), directory / "M3.dat");
}

// Gives, for example, "within bound: 3 elements differ, largest difference 2 ulps (largest error
// 1.2e-07, bound 4.8e-07)". Without counted differences only the outcome and the detail appear, as
// in "wrong: M3.dat: no such file".
std::string describe_verdict(const Verdict& verdict) {
    std::string text(outcome_name(verdict.outcome));
    const auto count = verdict.differing_elements;
    if (count > 0) {
        text += fmt::format(": {} element{} differ{}, largest difference {}", count,
                            count == 1 ? "" : "s", count == 1 ? "s" : "",
                            ulp_text(verdict.largest_ulp_difference));
        // An unchecked result can have differences but no judged error, so its zeros would mislead
        // if printed.
        if (verdict.outcome != Outcome::unchecked)  // judged against a bound
            text += fmt::format(" (largest error {:.3g}, bound {:.3g})", verdict.largest_error,
                                verdict.bound);
    }
    if (!verdict.detail.empty()) text += ": " + verdict.detail;
    return text;
}

}  // namespace matrix_bench
