// Does the timed interval hold the kernel and nothing else? Runs each kernel
// twice in one process on arrays set up exactly as the programs set them up
// (the same functions, on matrix files in a scratch directory), and compares
// the first run, the one every program times, with the second, which finds
// every page already in use. A first run slower beyond noise means that the
// clock measures first-touch page costs as well as the kernel.
//
// Each pair runs in a process of its own and ends by writing M3.dat, as each
// program run does: memory that one process freed and allocated again is
// warmer than what a program gets, and on virtual machines the first touch
// of a page can cost a host fault long after the system populated it. The
// kernels take turns over the rounds.
//
//   first_run_check [rounds]      (default 15)
//
// Prints the medians of both runs and of their difference per kernel, and
// exits with status 1 if any kernel's first run is slower in three rounds
// of four by more than 2 % of its second.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "elementwise_add.hpp"
#include "gauss_jordan_inverse.hpp"
#include "matrix_file.hpp"
#include "product_ikj.hpp"
#include "run_setup.hpp"
#include "timed_run.hpp"

namespace {

namespace fs = std::filesystem;

struct FirstAndSecond {
    double first_ms;
    double second_ms;
};

// Uniform values in [-1, 1); `dominant` adds n to the diagonal, so that the
// matrix is safely invertible.
MatrixValues random_matrix(std::int32_t n, std::uint32_t seed, bool dominant) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    MatrixValues values(static_cast<std::size_t>(element_count(n)));
    for (float& value : values) value = uniform(generator);
    if (dominant)
        for (std::int64_t i = 0; i < n; ++i) values[i * n + i] += static_cast<float>(n);
    return values;
}

void write_inputs(const fs::path& directory, std::int32_t n, bool two_operands) {
    fs::create_directories(directory);
    fs::current_path(directory);
    if (two_operands) {
        write_matrix("M1.dat", n, random_matrix(n, 1, false));
        write_matrix("M2.dat", n, random_matrix(n, 2, false));
    } else {
        write_matrix("T.dat", n, random_matrix(n, 3, true));
    }
}

template <class Kernel>
FirstAndSecond two_operand_runs(Kernel kernel) {
    std::int32_t n = 0;
    MatrixValues a, b, result;
    if (!set_up_two_operand_run(n, a, b, result)) std::abort();
    const double first = time_kernel([&] { kernel(n, a, b, result); });
    std::fill(result.begin(), result.end(), 0.0f);  // zero on entry, as the first run had it
    const double second = time_kernel([&] { kernel(n, a, b, result); });
    write_matrix("M3.dat", n, result);
    return {first, second};
}

FirstAndSecond inversion_runs() {
    std::int32_t n = 0;
    MatrixValues matrix;
    set_up_inversion_run(n, matrix);
    // Each call creates its own inverse and working array, as the program's does.
    MatrixValues first_inverse, second_inverse;
    const double first = time_kernel([&] { gauss_jordan_inverse(n, matrix, first_inverse); });
    const double second = time_kernel([&] { gauss_jordan_inverse(n, matrix, second_inverse); });
    write_matrix("M3.dat", n, second_inverse);
    return {first, second};
}

double quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] +
           (position - static_cast<double>(below)) * (values[above] - values[below]);
}

struct Check {
    const char* kernel;
    std::int32_t n;
    bool two_operands;
    FirstAndSecond (*runs)();
};

const Check checks[] = {
    {"elementwise_add", 8192, true,
     [] {
         return two_operand_runs(
             [](std::int32_t n, const MatrixValues& a, const MatrixValues& b, MatrixValues& sum) {
                 elementwise_add(element_count(n), a.data(), b.data(), sum.data());
             });
     }},
    {"product_ikj", 1024, true,
     [] {
         return two_operand_runs(
             [](std::int32_t n, const MatrixValues& a, const MatrixValues& b,
                MatrixValues& product) { product_ikj(n, a.data(), b.data(), product.data()); });
     }},
    {"gauss_jordan_inverse", 1024, false, inversion_runs},
};

// Runs `self --pair <kernel>` in the current directory and reads its two times.
FirstAndSecond pair_in_new_process(const std::string& self, const Check& check) {
    const std::string output = "pair-times.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::string pair_flag = "--pair";
    std::string kernel = check.kernel;
    char* argv[] = {const_cast<char*>(self.c_str()), pair_flag.data(), kernel.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "first_run_check: the run of %s failed\n", check.kernel);
        std::exit(2);
    }
    posix_spawn_file_actions_destroy(&actions);
    FirstAndSecond times{};
    std::ifstream in(output);
    in >> times.first_ms >> times.second_ms;
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--pair") {
        for (const Check& check : checks) {
            if (argv[2] != std::string(check.kernel)) continue;
            const FirstAndSecond times = check.runs();
            std::printf("%.6f %.6f\n", times.first_ms, times.second_ms);
            return 0;
        }
        return 2;
    }
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    const std::string self = fs::read_symlink("/proc/self/exe").string();

    const fs::path scratch =
        fs::temp_directory_path() / ("first_run_check-" + std::to_string(std::random_device{}()));
    for (const Check& check : checks)
        write_inputs(scratch / check.kernel, check.n, check.two_operands);

    std::vector<std::vector<FirstAndSecond>> results(std::size(checks));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < std::size(checks); ++k) {
            fs::current_path(scratch / checks[k].kernel);
            results[k].push_back(pair_in_new_process(self, checks[k]));
        }
    }
    fs::current_path(scratch.parent_path());
    fs::remove_all(scratch);

    std::printf("%d rounds, medians in ms\n\n", rounds);
    std::printf("| kernel | n | first run | second run | first − second (quartiles) | verdict |\n");
    std::printf("|---|---:|---:|---:|---:|---|\n");
    bool all_clean = true;
    for (std::size_t k = 0; k < std::size(checks); ++k) {
        std::vector<double> first, second, difference;
        for (const FirstAndSecond& r : results[k]) {
            first.push_back(r.first_ms);
            second.push_back(r.second_ms);
            difference.push_back(r.first_ms - r.second_ms);
        }
        const double second_median = quantile(second, 0.5);
        const bool first_touch_cost = quantile(difference, 0.25) > 0.02 * second_median;
        all_clean = all_clean && !first_touch_cost;
        std::printf("| %s | %d | %.3f | %.3f | %+.3f (%+.3f … %+.3f) | %s |\n", checks[k].kernel,
                    checks[k].n, quantile(first, 0.5), second_median, quantile(difference, 0.5),
                    quantile(difference, 0.25), quantile(difference, 0.75),
                    first_touch_cost ? "first run slower" : "no first-touch cost");
    }
    return all_clean ? 0 : 1;
}
