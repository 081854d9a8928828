// A case is refused when it cannot fit the memory or the timeout, and its
// programs run under the memory available.
#include "case_fit.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

namespace {

constexpr std::uint64_t gib = std::uint64_t{1} << 30;

MemoryAvailable available(double gibibytes) {
    return {static_cast<std::uint64_t>(gibibytes * gib), "MemAvailable"};
}

TEST(CaseFit, RefusedWhenTheMemoryOrTheTimeoutCannotHoldIt) {
    struct Case {
        Program program;
        std::int32_t n;
        std::optional<double> timeout;
        std::optional<MemoryAvailable> memory;
        std::optional<FailureKind> refused;
        std::string text;
    };
    const Case cases[] = {
        // Three matrices of 8 GiB and the program's code.
        {Program::dense_product, 46340, 600, available(22.8), FailureKind::refused_memory,
         "needs 24.1 GiB of memory, 22.8 GiB available"},
        {Program::dense_product, 46340, 600, MemoryAvailable{3 * gib, "control group /jobs/7"},
         FailureKind::refused_memory,
         "needs 24.1 GiB of memory, 3.0 GiB available (control group /jobs/7)"},
        // The inversion's verification holds 52 bytes per element: 19.4 GiB.
        {Program::gauss_jordan, 20000, std::nullopt, available(16), FailureKind::refused_memory,
         "needs 19.4 GiB of memory, 16.0 GiB available"},
        // 1.6e13 operations: minutes at best, never within 10 s.
        {Program::dense_product, 20000, 10, available(64), FailureKind::refused_time,
         "one run is estimated at"},
        {Program::dense_product, 20000, std::nullopt, available(64), std::nullopt, ""},
        {Program::gauss_jordan, 1024, 600, available(1), std::nullopt, ""},
        {Program::gauss_jordan, 1024, 600, std::nullopt, std::nullopt, ""},  // memory unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(program_name(c.program)) + " n=" + std::to_string(c.n));
        const CaseFit fit = fit_case(c.program, c.n, c.timeout, c.memory, false);
        ASSERT_EQ(fit.refusal.has_value(), c.refused.has_value());
        if (!c.refused) continue;
        EXPECT_EQ(fit.refusal->kind, *c.refused);
        EXPECT_EQ(fit.refusal->text.rfind(c.text, 0), 0u) << fit.refusal->text;
        // Ignored estimates refuse nothing.
        EXPECT_FALSE(fit_case(c.program, c.n, c.timeout, c.memory, true).refusal);
    }
}

TEST(CaseFit, ProgramsRunUnderTheMemoryAvailable) {
    const CaseFit fit = fit_case(Program::dense_addition, 1024, 600, available(2), false);
#if defined(MATRIX_SANITIZED)
    EXPECT_EQ(fit.address_space_limit, std::nullopt);
#else
    EXPECT_EQ(fit.address_space_limit, 2 * gib);
#endif
    EXPECT_EQ(fit_case(Program::dense_addition, 1024, 600, std::nullopt, false).address_space_limit,
              std::nullopt);
}

TEST(CaseFit, OutOfMemoryIsNamedWhereTheFiguresMakeItLikely) {
    // A program of 12.1 GiB with 22.8 GiB available: a kill -9 is likely the
    // out-of-memory killer; with 64 GiB it is not.
    const auto kill_text = [](double gibibytes) {
        return likely_out_of_memory(
            fit_case(Program::dense_product, 32768, 600, available(gibibytes), false), true);
    };
    EXPECT_EQ(kill_text(22.8), "likely the out-of-memory killer: the case needs 12.1 GiB");
    EXPECT_EQ(kill_text(64), std::nullopt);
    // Exit status 1: only a program forced past its limit is named.
    const CaseFit forced = fit_case(Program::dense_product, 32768, 600, available(8), true);
    EXPECT_EQ(likely_out_of_memory(forced, false),
              "likely out of memory: the case needs 12.1 GiB, the limit is 8.0 GiB");
    const CaseFit fits = fit_case(Program::dense_product, 32768, 600, available(22.8), false);
    EXPECT_EQ(likely_out_of_memory(fits, false), std::nullopt);
}

}  // namespace
