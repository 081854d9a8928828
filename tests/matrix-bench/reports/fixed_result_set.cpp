/*
 * Builds a complete ResultSet from constants alone, so reports made from it can be compared with
 * stored files. Small helpers fill in one case, build, system state, CPU record or machine
 * description with plain defaults. fixed_result_set() then overrides single cases to obtain the
 * rarer outcomes, lists them all, and finally derives each case's limit from the machine's limits,
 * which must be set by then. Changing a number here changes the reports made from it.
 */
#include "fixed_result_set.hpp"

#include <array>
#include <string>
#include <vector>

#include "case_results.hpp"

namespace report_fixture {

using namespace matrix_bench;

namespace {

// Gives a case that ran and was exact; callers overwrite what differs. With empty kernel_ms the
// verdict still says exact, so the failure or not_measured text set afterwards is what tells such
// a case apart.
CaseResult result(const std::string& build, Program program, std::int32_t n,
                  std::vector<double> kernel_ms) {
    CaseResult r;
    r.build = build;
    r.program = program;
    r.n = n;
    r.runs = test_support::runs_of(kernel_ms, 0.5);
    r.spread = RunSpread::one_stretch;
    // Grows with n so that sizes differ in the reports: 5120 KiB at n = 64 and 8192 KiB at n =
    // 256.
    r.peak_resident_kib = 4096 + 16 * n;
    r.verdict.outcome = Verdict::Outcome::exact;
    return r;
}

BuildProvenance build(const std::string& name, const std::string& compiler) {
    BuildProvenance b;
    b.name = name;
    b.directory = "/builds/" + name + "/bin";
    b.compiler = compiler;
    b.flags = "-O3 -march=x86-64-v3";
    // Placeholder digests of 64 characters, the length of a SHA-256 in hexadecimal.
    b.executables = {{"dense-addition", std::string(64, 'a')},
                     {"dense-product", std::string(64, 'b')}};
    return b;
}

SystemState system_state(double load) {
    SystemState state;
    // Halving keeps the figures exact in binary: a load of 0.5 gives 0.5, 0.25 and 0.125.
    state.load = LoadAverages{load, load / 2, load / 4};
    state.governor = "performance";
    state.boost = "off";
    state.hypervisor = "no";
    state.online_cpus = "0-7";
    state.online_cpu_count = 8;
    return state;
}

// CPU 1 chosen over a busy CPU 0, then a probe that drifted after one case.
CpuRecord cpu_record() {
    CpuRecord record;
    record.cpu = 1;
    // The same shares as the candidates below: CPU 0 half busy, CPU 1 idle.
    record.busy_at_start = {{0, 0.5}, {1, 0.0}};
    CpuChoice choice;
    choice.cpu = 1;
    choice.seconds = 0.5;
    CpuCandidate busy;
    busy.cpu = 0;
    busy.busy_share = 0.5;
    busy.core_busy_share = 0.5;
    busy.busy = true;
    CpuCandidate quiet;
    quiet.cpu = 1;
    quiet.probe_ms = {4.0, 4.0, 4.0};
    choice.candidates = {busy, quiet};
    record.choices = {choice};
    CpuProbe probe;
    probe.after_case = "dense-product n=64";
    probe.cpu = 1;
    probe.probe_ms = {5.0, 5.0, 5.0};
    probe.median_ms = 5.0;
    probe.reference_ms = 4.0;
    // Follows from the two lines above: 5.0 / 4.0 - 1 = 0.25. The reference is the time CPU 1
    // showed when it was chosen, so these values have to change together.
    probe.drift = 0.25;
    probe.drifted = true;
    record.probes = {probe};
    return record;
}

// A small machine: its ladders have a step on each level's plateau.
MachineLimits machine_limits() {
    MachineLimits limits;
    limits.cpu = 1;
    limits.peak_gflops = {200, 195, 204};
    limits.caches = {{1, 48 << 10}, {2, 1 << 20}, {3, 32 << 20}};
    // One size per level: 16 KiB fits the 48 KiB first level, 512 KiB the 1 MiB second, 16 MiB the
    // 32 MiB third, and 128 MiB exceeds them all.
    const std::vector<std::uint64_t> sizes{16 << 10, 512 << 10, 16 << 20, 128 << 20};
    // One row per mix and one column per size; a row shorter than sizes would be read past its end
    // below.
    const std::array<std::vector<double>, 3> rates{
        {{400, 200, 100, 40}, {300, 150, 80, 30}, {350, 250, 120, 35}}};
    for (std::size_t mix = 0; mix < 3; ++mix)
        for (std::size_t i = 0; i < sizes.size(); ++i)
            limits.ladders[mix].push_back(
                {sizes[i], {rates[mix][i], rates[mix][i] * 0.98, rates[mix][i] * 1.01}});
    limits.seconds = 0.75;
    return limits;
}

}  // namespace

ResultSet fixed_result_set() {
    ResultSet set;
    MachineDescription& machine = set.context.machine;
    machine.host_name = "fixture-host";
    machine.cpu = "Fixture CPU 3000";
    machine.cpu_model = "Fixture CPU 3000 (family 6, model 85, stepping 7)";
    machine.logical_cpus = 8;
    machine.memory_gib = 15.5;
    machine.operating_system = "Linux 6.1.0 x86_64";
    // Repeats the caches in machine_limits(); keep the two lists equal.
    machine.caches = {{1, 48 << 10}, {2, 1 << 20}, {3, 32 << 20}};
    machine.huge_pages = {"madvise", "madvise"};
    machine.limits = machine_limits();
    set.context.date = "2026-01-02T03:04:05Z";
    set.builds = {build("base", "GCC 12.2.0"), build("fast", "Clang 14.0.6")};
    set.notes = {"a note shown above the table"};
    // Counts pairs of program and size, not results: three sizes of the product and two of the
    // addition, each with two builds, make the ten results below.
    set.planned_cases = 5;
    set.system_before = system_state(0.5);
    set.system_after = system_state(1.0);
    // Must follow the assignment above, which would otherwise overwrite it. Only the state before
    // the run has busy shares.
    set.system_before->busy_shares = {{0, 0.5}, {1, 0.0}};
    set.busy_during_run = {{0, 0.25}, {1, 1.0}};
    set.cpu = cpu_record();

    const Program product = Program::dense_product;
    const Program addition = Program::dense_addition;
    // Median 5.125 ms against the baseline's 10.25 ms at this size, a ratio of exactly 2.
    CaseResult within = result("fast", product, 64, {5.0, 5.1, 5.2, 5.05, 5.15, 5.3});
    within.verdict.outcome = Verdict::Outcome::within_bound;
    within.verdict.differing_elements = 3;
    within.verdict.largest_ulp_difference = 2;
    within.verdict.largest_error = 1.5e-6;
    within.verdict.bound = 4.25e-5;
    CaseResult wrong = result("fast", product, 128, {40, 41, 39});
    wrong.verdict.outcome = Verdict::Outcome::wrong;
    wrong.verdict.differing_elements = 1;
    wrong.verdict.largest_ulp_difference = 1024;
    // Above the bound of 1e-4, as a wrong result needs; the within-bound case stays below its own,
    // 1.5e-6 against 4.25e-5.
    wrong.verdict.largest_error = 0.25;
    wrong.verdict.bound = 1e-4;
    wrong.verdict.detail = "element (3, 4) differs by 1024 ulp";
    CaseResult failed = result("fast", addition, 256, {});
    failed.failure = "exit status 1";
    failed.failure_kind = FailureKind::exit_status;
    // The size ladder left the faster build out of the product's largest size.
    CaseResult left_out = result("fast", product, 256, {});
    // Uses not_measured and leaves failure empty, so the case does not count as a failed one.
    left_out.not_measured = "not measured above n = 128: a run would take about 40 s";

    // The product at n = 64 was measured over three occasions, in lockstep;
    // the other cases come as older files have them, one stretch each.
    CaseResult over_occasions = result("base", product, 64, {10, 10.2, 10.1, 10.3, 10.4, 10.6});
    for (CaseResult* r : {&over_occasions, &within}) {
        // Two runs in each of three occasions. Both this list and setups have six entries,
        // matching the six times given to each of these results.
        test_support::set_occasions(*r, {0, 0, 1, 1, 2, 2});
        const std::vector<RunSetup> setups{{0, 8},    {4095, 71}, {17, 20},
                                           {2048, 9}, {1, 40},    {300, 33}};
        for (std::size_t i = 0; i < setups.size(); ++i) r->runs[i].setup = setups[i];
        // Both builds share one id, made from the host name and date above, which marks their
        // occasions as belonging to the same run.
        r->run_id = "fixture-host/2026-01-02T03:04:05Z/4242";
    }

    // The list copies the cases, so changes to the named ones must come before it. The baseline
    // precedes the other build at each size.
    set.results = {
        over_occasions,
        within,
        result("base", product, 128, {80, 81, 79}),
        wrong,
        result("base", product, 256, {640, 650, 630}),
        left_out,
        result("base", addition, 64, {0.5, 0.6, 0.4, 0.8, 0.3}),  // noisy
        result("fast", addition, 64, {0.25, 0.25, 0.26, 0.24, 0.25}),
        result("base", addition, 256, {4, 4.1, 3.9}),
        failed,
    };
    // Every case's limit, and its huge pages: all of them but the failed
    // addition's, which asked and got none.
    for (CaseResult& r : set.results) {
        r.limit = case_limit(r.program, r.n, *machine.limits);
        r.huge_pages_asked = true;
        r.huge_page_kib = r.failure.empty() ? 6144 : 0;
    }
    return set;
}

}  // namespace report_fixture
