// `matrix-bench run` under faults, end to end: programs that hang or leave
// children behind, signals and kill -9 in the middle of a run, an output
// directory that cannot be made, a time budget, CPU pinning and a scratch
// directory without room. Builds are directories of scripts standing in for
// the three programs, or running the real ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "disk_space.hpp"
#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;
using nlohmann::json;
using namespace std::chrono_literals;

const fs::path program_dir = PROGRAM_DIR;
const fs::path matrix_bench = program_dir / "matrix-bench";
const fs::path standins = FAULT_STANDINS_DIR;

// Far beyond what any of these runs needs; only a broken run reaches it.
constexpr auto patience = 120s;

std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Whether `pid` is gone, or a zombie waiting for its reaper: killed.
bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close != std::string::npos && text.size() > close + 2 && text[close + 2] == 'Z';
}

bool wait_until(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// matrix-bench started in the background, for signals in the middle of a
// run. Killed and reaped on destruction if it is still running.
class BackgroundRun {
public:
    BackgroundRun(const fs::path& directory, const std::vector<std::string>& arguments) {
        std::vector<std::string> storage{matrix_bench.string()};
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : storage) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int out =
            ::open((directory / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err =
            ::open((directory / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_ = ::fork();
        if (pid_ == 0) {
            // A shell may have started the tests with some of these ignored.
            for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
                ::signal(signal_number, SIG_DFL);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            if (::chdir(directory.c_str()) != 0) ::_exit(127);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
    }
    BackgroundRun(const BackgroundRun&) = delete;
    BackgroundRun& operator=(const BackgroundRun&) = delete;
    ~BackgroundRun() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    void send(int signal_number) const { ::kill(pid_, signal_number); }

    // The wait status, or nothing when the run outlasts our patience.
    std::optional<int> wait() {
        wait_until([this] {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            return status_.has_value();
        });
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

class UnattendedRun : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir_ / "scratch");
        log_ = dir_ / "started.log";
    }

    // Kills the process group of every stand-in that logged itself, so that
    // none outlives the test, even after matrix-bench was killed with -9.
    void TearDown() override {
        for (const std::string& line : lines_of(log_)) {
            const pid_t group = std::stoi(line);
            ::kill(-group, SIGKILL);
            wait_until([group] { return process_ended(group); });
        }
    }

    // A build directory: each program a script that logs its process group
    // (its own pid: every run leads a group) and then runs `body` or, for
    // programs not named, the real program.
    fs::path make_build(const std::string& name,
                        const std::map<std::string, std::string>& bodies) const {
        const fs::path build = dir_ / name;
        fs::create_directories(build);
        for (const char* program : {"gauss-jordan", "dense-product", "dense-addition"}) {
            const auto found = bodies.find(program);
            const std::string body = found != bodies.end()
                                         ? found->second
                                         : "exec '" + (program_dir / program).string() + "'";
            write_file(build / program,
                       "#!/bin/sh\necho $$ >> '" + log_.string() + "'\n" + body + "\n");
            fs::permissions(build / program, fs::perms::owner_all);
        }
        return build;
    }

    // Quoted for the shell. Built piecewise: GCC 12 warns falsely
    // (-Wrestrict) on "'" + string.
    static std::string standin(const std::string& name) {
        std::string quoted(1, '\'');
        quoted += (standins / name).string();
        quoted += '\'';
        return quoted;
    }

    ProgramRun run(std::vector<std::string> arguments) const {
        RunOptions options;
        // The whole table, whose cells and notes these tests read.
        arguments.insert(arguments.begin(), {"run", "--wide"});
        options.arguments = arguments;
        options.timeout_seconds = std::chrono::duration<double>(patience).count();
        return run_program(matrix_bench, dir_.path(), options);
    }

    std::vector<std::string> background_arguments(const fs::path& build) const {
        return {
            "run",          "-p",        "gauss-jordan,dense-product", "-n", "8",  "-r", "50", "-b",
            build.string(), "--scratch", (dir_ / "scratch").string(),  "-o", "out"};
    }

    json results() const { return json::parse(read_file(dir_ / "out" / "results.json")); }

    ScratchDir dir_;
    fs::path log_;
};

TEST_F(UnattendedRun, HangingProgramTimesOutAndTheRunGoesOn) {
    // The next case is a stand-in too: a real program under a sanitizer on
    // a busy machine may itself need a good part of a second, the echo a
    // few milliseconds of the 1 s.
    const fs::path build =
        make_build("b", {{"dense-product", "exec " + standin("hang.sh")},
                         {"dense-addition", "echo '{\"execution_time_ms\": 1.5}'"}});
    const ProgramRun run =
        this->run({"-p", "dense-product,dense-addition", "-n", "8", "-r", "2", "--timeout", "1",
                   "-b", build.string(), "--scratch", (dir_ / "scratch").string(), "-o", "out"});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("FAILED: timed out after 1 s"), std::string::npos) << run.out;

    const json document = results();
    ASSERT_EQ(document["results"].size(), 2u);
    EXPECT_EQ(document["results"][0]["failure"], "timed out after 1 s");
    EXPECT_EQ(document["results"][0]["failure_kind"], "timed_out");
    // The next case ran all its runs; it fails only its verification (no M3.dat).
    EXPECT_EQ(document["results"][1]["failure"], "") << document["results"][1];
    EXPECT_EQ(document["results"][1]["kernel_ms"].size(), 2u) << document["results"][1];
    EXPECT_TRUE(document["complete"].get<bool>());
    EXPECT_TRUE(fs::is_empty(dir_ / "scratch"));
}

TEST_F(UnattendedRun, ProgramThatFloodsItsOutputIsStoppedAtOnce) {
    // 3 MB on standard output, then a wait that only the time limit would end:
    // such a stream, left to run, fills the memory that holds it.
    const fs::path build = make_build(
        "b", {{"dense-addition", "head -c 3000000 /dev/zero\nexec " + standin("hang.sh")}});
    const ProgramRun run = this->run({"-p", "dense-addition", "-n", "4", "-r", "2", "--timeout",
                                      "20", "-b", build.string(), "-o", "out"});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_EQ(results()["results"][0]["failure"], "printed more than 1 MiB") << run.out;
}

TEST_F(UnattendedRun, ChildLeftBehindByAProgramIsKilledWithItsGroup) {
    // The stand-in exits and leaves `sleep 1000` running; its pid goes to a file.
    const fs::path children = dir_ / "children.txt";
    const fs::path build = make_build(
        "b", {{"dense-addition", standin("orphan_child.sh") + " || exit 1\ncat child.pid >> '" +
                                     children.string() + "'"}});
    const ProgramRun run = this->run(
        {"-p", "dense-addition", "-n", "4", "-r", "2", "-b", build.string(), "-o", "out"});
    ASSERT_NE(run.exit_status, 2) << run.err;
    const std::vector<std::string> pids = lines_of(children);
    ASSERT_EQ(pids.size(), 4u);  // two warm-up runs and two measured runs
    for (const std::string& pid : pids)
        EXPECT_TRUE(wait_until([&] { return process_ended(std::stoi(pid)); })) << pid;
}

TEST_F(UnattendedRun, RefusedBeforeAnyProgramRuns) {
    write_file(dir_ / "file", "");
    const fs::path build = make_build("b", {});
    const std::string below_a_file = (dir_ / "file" / "out").string();
    const std::string missing = (dir_ / "missing").string();
    struct Refusal {
        std::vector<std::string> arguments;
        std::string message;  // part of what matrix-bench says
    };
    const std::vector<Refusal> refusals{
        {{"-o", below_a_file}, below_a_file},
        {{"--cpu", "4000"}, "CPU 4000"},
        {{"--scratch", missing}, missing},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.message);
        std::vector<std::string> arguments{"-n", "4", "-r", "1", "-b", build.string()};
        arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
        const ProgramRun run = this->run(arguments);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.err.find(refusal.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(log_)) << "a program ran";
    }
}

// Where the budget stops runs is tested on scripted times too
// (case_rounds_test); this is the option end to end. Every run sleeps 0.3 s,
// so the 1 s budget is past by the 4th run at the latest, and a load that
// slows the runs only brings the budget's end sooner, never before the
// three runs it leaves: no load can take the count out of 3 to 4.
TEST_F(UnattendedRun, BudgetCutsTheRepetitionsButLeavesThree) {
    const fs::path build = make_build("b", {{"dense-product", "exec " + standin("slow.sh")}});
    const ProgramRun run = this->run({"-p", "dense-product", "-n", "4", "-r", "50", "--budget", "1",
                                      "-b", build.string(), "-o", "out"});
    ASSERT_NE(run.exit_status, 2) << run.err;
    const std::size_t runs = results()["results"][0]["kernel_ms"].size();
    EXPECT_GE(runs, 3u);
    EXPECT_LE(runs, 4u);
    // The table's runs column says so too.
    EXPECT_NE(run.out.find("| b     | " + std::to_string(runs) + " "), std::string::npos)
        << run.out;
}

// Standard error here is no terminal, as in a log or a Slurm output file:
// progress is one line per case and occasion, never one per round.
TEST_F(UnattendedRun, LoggedProgressIsALinePerOccasionNotPerRound) {
    const ProgramRun run = this->run({"-p", "dense-addition", "-n", "8", "-r", "60", "--occasions",
                                      "3", "-b", program_dir.string(), "-o", "out"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    ASSERT_EQ(results()["results"][0]["kernel_ms"].size(), 60u);
    std::vector<std::string> round_lines;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.find(", round ") != std::string::npos) round_lines.push_back(line);
    ASSERT_EQ(round_lines.size(), 3u) << run.err;
    for (int occasion = 1; occasion <= 3; ++occasion)
        EXPECT_NE(
            round_lines[occasion - 1].find("occasion " + std::to_string(occasion) + "/3, round "),
            std::string::npos)
            << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << "no in-place rewriting in a log";
}

// -r N makes N runs whatever their times, asks for no precision and marks
// none. The stops that times decide (precision, time limit, run cap) are
// tested on scripted runs, whose times the test gives (case_rounds_test);
// here the programs take what time the machine gives them, and nothing
// asserted depends on it: without --max-time, -r sets no time limit.
TEST_F(UnattendedRun, RepetitionsMakeThatManyRunsWhateverTheirTimes) {
    const fs::path steady =
        make_build("steady", {{"dense-addition", "echo '{\"execution_time_ms\": 2}'"}});
    // 10 and 20 ms in turn: times that never settle, which -r does not wait
    // for.
    const fs::path alternating = make_build(
        "alternating", {{"dense-addition",
                         "n=$(cat count 2>/dev/null || echo 0)\necho $((n + 1)) > count\n"
                         "echo '{\"execution_time_ms\": '$((10 + 10 * (n % 2)))'}'"}});
    for (const fs::path& build : {steady, alternating}) {
        SCOPED_TRACE(build.filename().string());
        fs::remove_all(dir_ / "out");
        const ProgramRun run = this->run(
            {"-p", "dense-addition", "-n", "4", "-r", "12", "-b", build.string(), "-o", "out"});
        ASSERT_NE(run.exit_status, 2) << run.err;
        const json document = results();
        const json& entry = document["results"][0];
        EXPECT_EQ(entry["stopped_by"], "run count");
        EXPECT_EQ(entry["kernel_ms"].size(), 12u);
        EXPECT_FALSE(entry.contains("precision_reached")) << entry.dump();
        EXPECT_TRUE(entry.at("precision_percent").is_null()) << entry.dump();
        EXPECT_EQ(run.out.find("stopped at the time limit"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("precision asked for"), std::string::npos) << run.out;
    }
}

TEST_F(UnattendedRun, PinnedRunsSeeOnlyTheirCpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &allowed)) ++cpu;

    const fs::path affinity = dir_ / "affinity.txt";
    const fs::path build = make_build(
        "b", {{"dense-addition", standin("report_affinity.sh") + " && cat affinity.txt >> '" +
                                     affinity.string() + "'"}});
    const ProgramRun run = this->run({"-p", "dense-addition", "-n", "4", "-r", "2", "--cpu",
                                      std::to_string(cpu), "-b", build.string(), "-o", "out"});
    ASSERT_NE(run.exit_status, 2) << run.err;
    const std::vector<std::string> seen = lines_of(affinity);
    ASSERT_EQ(seen.size(), 4u);  // two warm-up runs and two measured runs
    for (const std::string& cpus : seen) EXPECT_EQ(cpus, std::to_string(cpu));
}

// Without --cpu the run chooses a CPU among those it may use before each
// occasion, pins the occasion's runs to it, probes it after each case's
// occasion and records it all; --cpu none pins nothing.
TEST_F(UnattendedRun, CpuIsChosenByDefaultAndNoneLeavesRunsUnpinned) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::string all_allowed;  // as the kernel lists it, e.g. "0-7"
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("Cpus_allowed_list:", 0) == 0)
                all_allowed = line.substr(line.find_first_not_of(" \t", 18));
    }

    const fs::path affinity = dir_ / "affinity.txt";
    const std::string report =
        standin("report_affinity.sh") + " && cat affinity.txt >> '" + affinity.string() + "'";
    const fs::path build = make_build("b", {{"dense-addition", report}, {"dense-product", report}});
    const std::vector<std::string> cases{
        "-p", "dense-product,dense-addition", "-n", "4", "-r", "2", "-b", build.string(), "-o",
        "out"};

    const ProgramRun chosen = this->run(cases);
    ASSERT_NE(chosen.exit_status, 2) << chosen.err;
    const json cpu = results()["cpu"];
    EXPECT_EQ(cpu["mode"], "auto");
    ASSERT_TRUE(cpu["pinned"].get<bool>()) << cpu;
    const int pinned = cpu["cpu"].get<int>();
    EXPECT_TRUE(CPU_ISSET(pinned, &allowed));
    ASSERT_GE(cpu["choices"].size(), 1u);
    EXPECT_EQ(cpu["choices"][0]["candidates"].size(),
              static_cast<std::size_t>(CPU_COUNT(&allowed)));
    // -r 2: two occasions, a choice before each and a probe after each
    // case's occasion.
    ASSERT_EQ(cpu["choices"].size(), 2u);
    EXPECT_EQ(cpu["probes"].size(), 4u);
    EXPECT_NE(
        chosen.err.find("CPU " + std::to_string(cpu["choices"][0]["cpu"].get<int>()) + " chosen"),
        std::string::npos)
        << chosen.err;
    EXPECT_TRUE(results()["system"]["busy_during_run"]["per_cpu"].contains(std::to_string(pinned)));
    // Each occasion's runs ran on its choice: per case, two warm-up runs
    // and a measured run at the first occasion, one run at the second.
    const std::vector<std::string> seen = lines_of(affinity);
    ASSERT_EQ(seen.size(), 8u);
    const std::string first = std::to_string(cpu["choices"][0]["cpu"].get<int>());
    const std::string second = std::to_string(cpu["choices"][1]["cpu"].get<int>());
    EXPECT_EQ(seen,
              (std::vector<std::string>{first, first, first, first, first, first, second, second}));
    fs::remove(affinity);
    std::vector<std::string> unpinned = cases;
    unpinned.insert(unpinned.end(), {"--cpu", "none", "--force"});
    const ProgramRun free_run = this->run(unpinned);
    ASSERT_NE(free_run.exit_status, 2) << free_run.err;
    EXPECT_EQ(results()["cpu"]["mode"], "none");
    EXPECT_FALSE(results()["cpu"]["pinned"].get<bool>());
    EXPECT_TRUE(results()["cpu"]["probes"].empty());
    for (const std::string& cpus : lines_of(affinity)) EXPECT_EQ(cpus, all_allowed);

    std::vector<std::string> wrong = cases;
    wrong.insert(wrong.end(), {"--cpu", "fastest"});
    EXPECT_EQ(this->run(wrong).exit_status, 2);
}

// A signal while the second case runs: the running program's group is
// killed, no scratch directory is left, the first case is written and
// marked incomplete, and the exit status is 128 + the signal. The second
// case's program never ends by itself, so the signal reaches it however
// late it comes.
TEST_F(UnattendedRun, SignalStopsTheRunAndKeepsTheFinishedCase) {
    const std::vector<std::pair<int, std::string>> signals{
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    for (const auto& [signal_number, name] : signals) {
        SCOPED_TRACE(name);
        const fs::path started = dir_ / ("started-" + name);
        const fs::path build = make_build(
            name,
            {{"dense-product", "touch '" + started.string() + "'\nexec " + standin("hang.sh")}});
        fs::remove_all(dir_ / "out");
        BackgroundRun run(dir_.path(), background_arguments(build));
        ASSERT_TRUE(wait_until([&] { return fs::exists(started); }));
        run.send(signal_number);
        const std::optional<int> status = run.wait();
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFEXITED(*status)) << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 128 + signal_number) << read_file(dir_ / "stderr.txt");

        EXPECT_TRUE(fs::is_empty(dir_ / "scratch"));
        const json document = results();
        EXPECT_FALSE(document["complete"].get<bool>());
        EXPECT_EQ(document["interrupted_by"], name);
        ASSERT_EQ(document["results"].size(), 1u);
        EXPECT_EQ(document["results"][0]["program"], "gauss-jordan");
        EXPECT_EQ(lines_of(dir_ / "out" / "results.md").at(0),
                  "# matrix-bench results (incomplete)");
        EXPECT_FALSE(fs::exists(dir_ / "out" / ".matrix-bench.lock"));  // released
        // The stand-in that was running is gone, with its group.
        const pid_t last = std::stoi(lines_of(log_).back());
        EXPECT_TRUE(wait_until([&] { return process_ended(last); }));
    }
}

// The second case's program never ends by itself: the kill lands in that
// case however late it comes.
TEST_F(UnattendedRun, KillNineKeepsEveryFinishedCase) {
    const fs::path build = make_build("b", {{"dense-product", "exec " + standin("hang.sh")}});
    BackgroundRun run(dir_.path(), background_arguments(build));
    // Written after the first case, whole or not at all.
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "out" / "results.json"); }));
    run.send(SIGKILL);
    ASSERT_TRUE(run.wait());

    const json document = results();
    ASSERT_EQ(document["results"].size(), 1u);
    EXPECT_EQ(document["results"][0]["program"], "gauss-jordan");
    EXPECT_TRUE(document["results"][0]["succeeded"].get<bool>());
    EXPECT_FALSE(document["complete"].get<bool>());
    EXPECT_TRUE(document["interrupted_by"].is_null());
    const std::string csv = read_file(dir_ / "out" / "results.csv");
    EXPECT_NE(csv.find("\ngauss-jordan,8,"), std::string::npos) << csv;

    // Its lock stays behind, and the next run on this host takes it over.
    ASSERT_TRUE(fs::exists(dir_ / "out" / ".matrix-bench.lock"));
    const ProgramRun next =
        this->run({"-p", "gauss-jordan", "-n", "8", "-r", "1", "-o", "out", "--force"});
    EXPECT_EQ(next.exit_status, 0) << next.err;
    EXPECT_NE(next.err.find("took over the lock on out left by pid"), std::string::npos)
        << next.err;
}

// A 1 MiB tmpfs as scratch: the addition at n = 128 needs its two inputs
// and a result of 64 KiB each; at n = 512, 3 MiB, and that case fails,
// naming the size and the directory.
TEST_F(UnattendedRun, CaseWithoutRoomFailsAndTheRunGoesOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const fs::path scratch = dir_ / "scratch";
    if (::mount("tmpfs", scratch.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const ProgramRun run = this->run({"-p", "dense-addition", "-n", "512,128", "-r", "1",
                                      "--scratch", scratch.string(), "-o", "out"});
    const bool left_empty = fs::is_empty(scratch);
    ::umount(scratch.c_str());
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const json document = results();
    ASSERT_EQ(document["results"].size(), 2u);
    const std::string failure = document["results"][0]["failure"];
    EXPECT_EQ(failure.rfind("not enough space in " + scratch.string() + ": the case needs " +
                                describe_bytes(bytes_needed(512, 3)) + ",",
                            0),
              0u)
        << failure;
    EXPECT_EQ(document["results"][0]["failure_kind"], "no_room");
    EXPECT_TRUE(document["results"][1]["succeeded"].get<bool>()) << document["results"][1];
    EXPECT_TRUE(left_empty);
}

}  // namespace

TEST_F(UnattendedRun, WhatAFailingProgramPrintedIsKeptInEveryReport) {
    const fs::path build = make_build(
        "b", {{"dense-addition",
               "printf 'partial\\n'\nprintf '\\033[31mcannot <open> & fail\\n' >&2\n"
               "i=0; while [ $i -lt 20 ]; do echo \"more $i\" >&2; i=$((i+1)); done\nexit 3"}});
    const ProgramRun run = this->run(
        {"-p", "dense-addition", "-n", "4", "-r", "2", "-b", build.string(), "-o", "out"});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;

    const json entry = results()["results"][0];
    EXPECT_EQ(entry["failure_kind"], "exit_status");
    const std::string err = entry["failure_stderr"];
    EXPECT_EQ(err.rfind("\\x1b[31mcannot <open> & fail\nmore 0\n", 0), 0u) << err;
    EXPECT_NE(err.find("more 8\n[... "), std::string::npos) << err;
    EXPECT_EQ(err.find("more 9"), std::string::npos) << err;
    EXPECT_EQ(entry["failure_stdout"], "partial");

    // Under the table in the terminal and results.md; on the page, as text.
    for (const std::string& markdown : {run.out, read_file(dir_ / "out" / "results.md")})
        EXPECT_NE(markdown.find("- b dense-addition n=4, standard error:\n\n      \\x1b[31mcannot "
                                "<open> & fail\n      more 0\n"),
                  std::string::npos)
            << markdown;
    const std::string page = read_file(dir_ / "out" / "report.html");
    EXPECT_NE(page.find("<pre class=\"output\">\\x1b[31mcannot &lt;open&gt; &amp; fail\nmore 0"),
              std::string::npos);
    EXPECT_NE(page.find("<pre class=\"output\">partial</pre>"), std::string::npos);
}
