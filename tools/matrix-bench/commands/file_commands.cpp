/*
 * Turns the names in the options into a Program and an InputKind, hands them on to write the
 * inputs or judge the result, and makes the verdict the exit status.
 */
#include "file_commands.hpp"

#include <iostream>

#include "input_generation.hpp"
#include "internal_check.hpp"
#include "verification.hpp"

namespace matrix_bench {

int generate_command(const GenerateOptions& options) {
    // The command line has checked both names.
    const Program program = checked(program_named(options.program));
    // The default kind depends on the program, which is therefore resolved first.
    const InputKind kind = options.kind.empty() ? default_input_kind(program)
                                                : checked(input_kind_named(options.kind));
    generate_inputs(program, options.n, kind, options.seed, options.directory);
    return 0;
}

int verify_command(const VerifyOptions& options) {
    const Verdict verdict =
        verify_result(checked(program_named(options.program)), options.directory);
    std::cout << describe_verdict(verdict) << "\n";
    // With `exact`, a result that is correct but not exact gives 1.
    if (options.exact) return verdict.outcome == Verdict::Outcome::exact ? 0 : 1;
    return is_correct(verdict.outcome) ? 0 : 1;
}

}  // namespace matrix_bench
