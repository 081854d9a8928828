// What a large product's verification looks at: a sample of rows, checked
// exactly and named in the verdict, and no more.
#include "verification.hpp"

#include <gtest/gtest.h>

#include "input_generation.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

TEST(Verification, LargeProductIsCheckedOnSampledRows) {
    const std::int32_t n = sampled_product_from;
    const std::vector<std::int64_t> rows = sampled_rows(n);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(sampled_row_count));
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), n - 1);
    EXPECT_EQ(sampled_rows(3), (std::vector<std::int64_t>{0, 1, 2}));

    // identity · B = B, bit for bit in the i-k-j loop: M3 is a copy of M2.
    const ScratchDir dir;
    const MatrixValues b = generate_matrix(n, InputKind::uniform, 1, 1);
    write_matrix((dir / "M1.dat").c_str(), n, generate_matrix(n, InputKind::identity, 1, 0));
    write_matrix((dir / "M2.dat").c_str(), n, b);
    const ExpectedResult expected = expect_result(Program::dense_product, dir.path());
    EXPECT_EQ(expected.exact.size(), rows.size() * n);  // the sampled rows only

    const auto judge = [&](std::int64_t row, float factor) {
        MatrixValues result = b;
        result[row * n + 5] *= factor;
        write_matrix((dir / "M3.dat").c_str(), n, result);
        return judge_result(expected, dir / "M3.dat");
    };
    const Verdict exact = judge(0, 1);
    EXPECT_EQ(describe_verdict(exact), "exact: 64 of 4096 rows checked");
    EXPECT_EQ(exact.checked_rows, 64);
    // A sampled row found wrong is named by its row in the matrix.
    const Verdict wrong = judge(rows[1], 2);
    EXPECT_EQ(wrong.outcome, Verdict::Outcome::wrong);
    EXPECT_EQ(wrong.detail, "element (" + std::to_string(rows[1]) +
                                ", 5) is off by more than its bound (64 of 4096 rows checked)");
    // A row between the samples is not looked at: the verdict says how much was.
    EXPECT_EQ(judge(rows[1] + 1, 2).outcome, Verdict::Outcome::exact);
}

}  // namespace
