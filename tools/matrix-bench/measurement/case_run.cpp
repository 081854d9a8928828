#include "case_run.hpp"

#include <algorithm>

#include "interrupts.hpp"

namespace matrix_bench {

// The one place where a case's inputs are made: the free space is checked,
// the inputs generated once, and every build linked to them.
bool CaseRun::prepare(const Progress& progress) {
    // Before anything is written: a case that cannot fit the memory or the
    // timeout is refused.
    CaseFit fit = fit_case(program_, n_, settings_.timeout_seconds, memory_available(),
                           settings_.ignore_estimates);
    if (fit.refusal) {
        fail_whole(fit.refusal->kind, fit.refusal->text);
        return false;
    }
    workspace_.emplace(settings_.scratch_parent, program_, n_, settings_.seed);
    if (const auto problem = workspace_->lack_of_room(settings_.builds.size())) {
        fail_whole(FailureKind::no_room, *problem);
        return false;
    }
    progress("generating inputs");
    workspace_->write_inputs();
    if (interrupted()) return false;
    for (std::size_t b = 0; b < settings_.builds.size(); ++b) workspace_->add_build();
    rounds_.emplace(
        settings_, program_, n_, std::move(fit), runner_,
        [this](std::size_t build, bool varied) { return workspace_->place_run(build, varied); });
    for (std::size_t b = 0; b < left_out_.size() && b < rounds_->results().size(); ++b)
        rounds_->results()[b].not_measured = left_out_[b];
    return true;
}

bool CaseRun::all_left_out() const {
    return left_out_.size() == settings_.builds.size() &&
           std::none_of(left_out_.begin(), left_out_.end(),
                        [](const std::string& reason) { return reason.empty(); });
}

bool CaseRun::run_occasion(int occasion, std::optional<int> cpu, const Progress& progress,
                           bool each_round) {
    const bool first = !rounds_;
    if (first && all_left_out()) {  // no inputs to make, nothing to refuse
        results_.clear();
        for (std::size_t b = 0; b < settings_.builds.size(); ++b) {
            results_.push_back(stamped_result(settings_, settings_.builds[b], program_, n_));
            results_.back().not_measured = left_out_[b];
        }
        finished_ = true;
        return true;
    }
    if (first && !prepare(progress)) return !interrupted();
    // An interrupt leaves results_ as the last whole occasion made it.
    if (first && !rounds_->warm_up(cpu, progress)) return false;
    if (!rounds_->run_occasion(occasion, cpu, progress, each_round)) return false;
    finished_ = rounds_->finished();
    // Verified after the first occasion, so that what is on disk early is
    // judged, and after the last, which judges the result the case ends with.
    if (first || finished_) {
        progress("verifying");
        workspace_->verify(rounds_->results());
    }
    results_ = rounds_->results();
    return !interrupted();
}

}  // namespace matrix_bench
