/*
 * Reads results files into SavedRun values and merges several of them into one ResultSet. Loading
 * resolves the argument to a file, parses the text, upgrades the layout and then fills the run
 * field by field; failures on this path surface as SavedResultsError with the file named.
 * Combining first fixes a unique label for each file, since build names, sources and notes are all
 * built from those labels, then keeps the matched cases and renames builds and results alike. The
 * first run is the baseline throughout, so the order of the runs matters.
 */
#include "saved_results.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "document_fields.hpp"
#include "json_values.hpp"
#include "machine_drift.hpp"
#include "saved_format.hpp"
#include "statistics.hpp"

namespace matrix_bench {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string case_name(const std::pair<Program, std::int32_t>& key) {
    return fmt::format("{} n={}", program_name(key.first), key.second);
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// A note when `describe` gives different texts for the builds. What is not
// known is no difference: only known texts are set side by side. A
// machine's text names its host already: no owner before it when the owner
// is the host.
void note_difference(const std::vector<std::pair<std::string, std::string>>& described,
                     const std::string& what, std::vector<std::string>& notes) {
    const auto known = [](const std::string& text) {
        return !text.empty() && text != unknown_text;
    };
    // A set of the known texts: two equal compilers and one unknown leave a single entry, which is
    // no difference and gives no note.
    std::set<std::string> distinct;
    for (const auto& entry : described)
        if (known(entry.second)) distinct.insert(entry.second);
    if (distinct.size() < 2) return;
    // rfind at position 0 matches only at the start of the text, so this is a prefix test: owner
    // "box" with text "box: 8 cores" is printed as it stands, while owner "a.json" gives "a.json:
    // box: 8 cores".
    std::string parts;
    for (const auto& [owner, text] : described)
        if (known(text))
            parts += (parts.empty() ? "" : "; ") +
                     (text.rfind(owner + ": ", 0) == 0 ? text : owner + ": " + text);
    notes.push_back(what + " differ: " + parts);
}

}  // namespace

SavedRun parse_saved_results(const std::string& text, const std::string& file) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        throw SavedResultsError(file + ": not JSON: " + error.what());
    }
    // Has to come before the upgrade, which assigns members by key: on a document that is an array
    // or a number that throws a json type error, and the handler around the upgrade catches only
    // SavedResultsError.
    if (!document.is_object() || !document.contains("results") || !document["results"].is_array())
        throw SavedResultsError(file + ": not a results file: no \"results\" array");
    try {
        document = upgraded_document(std::move(document));
    } catch (const SavedResultsError& error) {
        throw SavedResultsError(file + ": " + error.what());
    }
    try {
        SavedRun run;
        run.file = file;
        // The table of document fields decides what is read; an entry without a read function is
        // passed over. A value of the wrong type throws from json or as SavedResultsError, and
        // both are rethrown below with the file's name in front.
        for (const DocumentField& field : document_fields())
            if (field.read) field.read(value_at(document, field.json_key), run);
        return run;
    } catch (const json::exception& error) {
        throw SavedResultsError(file + ": not a results file: " + error.what());
    } catch (const SavedResultsError& error) {
        throw SavedResultsError(file + ": not a results file: " + error.what());
    }
}

SavedRun load_saved_results(const fs::path& named) {
    std::error_code error;
    // The error_code overload doesn't throw: for a path that does not exist it yields false, so
    // the path is tried as a file and ends in the "cannot be read" message below.
    const bool directory = fs::is_directory(named, error);
    const fs::path file = directory ? named / "results.json" : named;
    if (directory && !fs::exists(file, error))
        throw SavedResultsError(named.string() +
                                " is a directory without results.json: name a run's directory, "
                                "such as results/latest, or a results.json file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SavedResultsError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_saved_results(text.str(), file.string());
}

SavedRun load_named_saved_results(const std::string& argument) {
    const auto equals = argument.find('=');
    std::error_code error;
    // The whole argument is a path when it has no "=", starts with one (an empty NAME), or exists
    // on disk. Otherwise it is split at the first "=", so "old=x=1.json" gives the label "old" and
    // the path "x=1.json".
    if (equals == std::string::npos || equals == 0 || fs::exists(argument, error))
        return load_saved_results(argument);
    SavedRun run = load_saved_results(argument.substr(equals + 1));
    run.label = argument.substr(0, equals);
    return run;
}

bool from_different_machines(const std::vector<SavedRun>& runs) {
    std::set<std::string> hosts;
    // Runs without a host name are left out, so one named host beside a nameless run still counts
    // as the same machine.
    for (const SavedRun& run : runs)
        if (!run.context.machine.host_name.empty()) hosts.insert(run.context.machine.host_name);
    return hosts.size() > 1;
}

std::vector<std::string> file_labels(const std::vector<std::string>& files) {
    // Each file's path components, without a last "results.json".
    std::vector<std::vector<std::string>> components;
    for (const std::string& file : files) {
        std::vector<std::string> parts;
        // Normalising first makes "./a.json" and "x/../a.json" both "a.json". The root and the
        // empty component after a trailing slash are dropped, so neither can end up in a label.
        for (const fs::path& part : fs::path(file).lexically_normal())
            if (!part.empty() && part != "/") parts.push_back(part.string());
        // A bare "results.json" keeps its only component, as otherwise nothing would be left to
        // name it by.
        if (parts.size() > 1 && parts.back() == "results.json") parts.pop_back();
        components.push_back(parts);
    }
    const auto last = [&](std::size_t file, std::size_t count) {
        const std::vector<std::string>& parts = components[file];
        std::string label;
        // The count is capped at the number of components, which keeps the unsigned subtraction
        // from wrapping below zero.
        for (std::size_t i = parts.size() - std::min(count, parts.size()); i < parts.size(); ++i)
            label += (label.empty() ? "" : "/") + parts[i];
        return label;
    };
    // Lengthen the labels that clash until none does or they cannot grow.
    std::vector<std::size_t> count(files.size(), 1);
    std::vector<std::string> labels(files.size());
    // Each pass rebuilds all labels and then lengthens every clashing one by a component. For
    // "results/results.json" and "y/results/results.json" both start as "results"; the first has
    // nothing to add, the second becomes "y/results", and the next pass finds no clash. It ends
    // because a count never exceeds its file's components.
    for (bool grown = true; grown;) {
        grown = false;
        for (std::size_t f = 0; f < files.size(); ++f) labels[f] = last(f, count[f]);
        for (std::size_t f = 0; f < files.size(); ++f) {
            const bool clashes = std::count(labels.begin(), labels.end(), labels[f]) > 1;
            if (clashes && count[f] < components[f].size()) {
                ++count[f];
                grown = true;
            }
        }
    }
    // The same path twice.
    std::vector<std::string> unique = labels;
    for (std::size_t f = 0; f < files.size(); ++f) {
        // Counts earlier copies in `labels`, which stays without suffixes, so a third "a.json"
        // finds two before it and becomes "a.json#3".
        const auto copies = std::count(labels.begin(), labels.begin() + f, labels[f]);
        if (copies > 0) unique[f] += "#" + std::to_string(copies + 1);
    }
    return unique;
}

namespace {

using CaseKey = std::pair<Program, std::int32_t>;

// Each file's label, unique: its NAME, else its host where the files come
// from different machines, else its path's; one already taken gets its
// path's label after it.
std::vector<std::string> run_labels(const std::vector<SavedRun>& runs, bool across_machines) {
    std::vector<std::string> files;
    for (const SavedRun& run : runs) files.push_back(run.file);
    const std::vector<std::string> path_labels = file_labels(files);
    std::vector<std::string> labels;
    for (std::size_t f = 0; f < runs.size(); ++f) {
        const SavedRun& run = runs[f];
        const std::string& host = run.context.machine.host_name;
        std::string label = !run.label.empty()                 ? run.label
                            : across_machines && !host.empty() ? host
                                                               : path_labels[f];
        // With a.json and c.json from host "box" and b.json from "lab", the labels come out as
        // "box", "lab" and "box:c.json": the first to take a name keeps it bare.
        if (std::find(labels.begin(), labels.end(), label) != labels.end())
            label += ":" + path_labels[f];
        // Only names given on the command line can still clash.
        while (std::find(labels.begin(), labels.end(), label) != labels.end()) label += "'";
        labels.push_back(label);
    }
    return labels;
}

// Whether two files, or one file twice, name a build alike.
bool build_names_clash(const std::vector<SavedRun>& runs) {
    std::map<std::string, int> name_count;
    for (const SavedRun& run : runs)
        for (const BuildProvenance& build : run.builds) ++name_count[build.name];
    return std::any_of(name_count.begin(), name_count.end(),
                       [](const auto& entry) { return entry.second > 1; });
}

// A file's build as the combined set names it (combine_saved_runs says how).
std::string combined_build_name(const SavedRun& run, const std::string& label,
                                const std::string& build, bool across_machines, bool clash) {
    // The build's own name is dropped when it is the file's only one, since the label already
    // tells the files apart.
    if (across_machines) return run.builds.size() == 1 ? label : label + ":" + build;
    // `clash` is one answer for the whole set: a single shared name puts the label before every
    // build. Files "a" with base and new, and "b" with base, give "a:base", "a:new" and "b:base".
    return clash ? label + ":" + build : build;
}

// The cases in the baseline file and at least one other; a note for each
// case that misses a file.
std::set<CaseKey> matched_cases(const std::vector<SavedRun>& runs,
                                const std::vector<std::string>& labels,
                                std::vector<std::string>& notes) {
    std::vector<CaseKey> keys;  // in order of first appearance
    // A set of file indexes, because a case has a result for each build in a file and the file
    // must count once.
    std::map<CaseKey, std::set<std::size_t>> files_with;
    for (std::size_t f = 0; f < runs.size(); ++f) {
        for (const CaseResult& result : runs[f].results) {
            const CaseKey key{result.program, result.n};
            // Tested before the next line, whose operator[] creates the entry; the other way round
            // no key would ever be listed.
            if (files_with.find(key) == files_with.end()) keys.push_back(key);
            files_with[key].insert(f);
        }
    }
    std::set<CaseKey> matched;
    for (const CaseKey& key : keys) {
        const auto& present = files_with[key];
        std::vector<std::string> missing;
        for (std::size_t f = 0; f < runs.size(); ++f)
            if (!present.count(f)) missing.push_back(labels[f]);
        // With three files, a case in files 0 and 2 is matched with a note that it is missing from
        // file 1; one in files 1 and 2 is dropped for want of a baseline; one in a single file is
        // dropped as unmatched. A lone run matches nothing and gets no notes, which
        // combine_saved_runs allows for.
        if (present.count(0) && present.size() > 1) {
            matched.insert(key);
            if (!missing.empty()) notes.push_back(case_name(key) + " is not in " + joined(missing));
        } else if (!present.count(0) && present.size() > 1) {
            notes.push_back("No match: " + case_name(key) + " is not in the baseline file " +
                            labels[0]);
        } else if (runs.size() > 1) {
            notes.push_back("No match: " + case_name(key) + " is only in " +
                            labels[*present.begin()]);
        }
    }
    return matched;
}

// The notes above the others: differences in machine, compiler and flags
// between the files, the files of runs that did not finish, and how far the
// machine moved between files from one machine.
std::vector<std::string> provenance_notes(const std::vector<SavedRun>& runs,
                                          const std::vector<std::string>& labels,
                                          const ResultSet& combined) {
    // Machines are compared per file, compilers and flags per build under its combined name, so
    // `combined` must already hold its sources and builds.
    std::vector<std::pair<std::string, std::string>> machines, compilers, flags;
    for (const ResultSource& source : combined.sources)
        machines.emplace_back(source.file, machine_text(source.context.machine));
    for (const BuildProvenance& build : combined.builds) {
        compilers.emplace_back(build.name, build.compiler);
        flags.emplace_back(build.name, build.flags);
    }
    std::vector<std::string> notes;
    note_difference(machines, "Machines", notes);
    note_difference(compilers, "Compilers", notes);
    note_difference(flags, "Flags", notes);
    for (std::size_t f = 0; f < runs.size(); ++f)
        if (!runs[f].complete)
            notes.push_back(labels[f] + " is incomplete" +
                            (runs[f].interrupted_by.empty()
                                 ? std::string(" (the run was stopped or still going)")
                                 : " (interrupted by " + runs[f].interrupted_by + ")"));
    // Between different hosts a shift in probe times is no movement of one machine, so those notes
    // are left out.
    if (!combined.across_machines)
        for (std::size_t f = 1; f < runs.size(); ++f)
            if (const auto note =
                    machine_moved_note(runs.front(), labels.front(), runs[f], labels[f]))
                notes.push_back(*note);
    return notes;
}

}  // namespace

ResultSet combine_saved_runs(const std::vector<SavedRun>& runs) {
    ResultSet combined;
    if (runs.empty()) return combined;
    combined.context = runs.front().context;
    combined.across_machines = from_different_machines(runs);
    const std::vector<std::string> labels = run_labels(runs, combined.across_machines);
    const bool clash = build_names_clash(runs);
    const auto build_name = [&](std::size_t file, const std::string& build) {
        return combined_build_name(runs[file], labels[file], build, combined.across_machines,
                                   clash);
    };
    const std::set<CaseKey> matched = matched_cases(runs, labels, combined.notes);

    for (std::size_t f = 0; f < runs.size(); ++f) {
        const SavedRun& run = runs[f];
        combined.sources.push_back({labels[f], run.context});
        // Taken by value, because the copy is renamed while the caller's runs stay as they are.
        for (BuildProvenance build : run.builds) {
            build.name = build_name(f, build.name);
            // The baseline file has no drift against itself. The entry is keyed by the combined
            // name, so the renaming above has to come first.
            if (f > 0 && !combined.across_machines)
                if (const double drift =
                        machine_drift(runs.front().probe_medians_ms, run.probe_medians_ms);
                    drift > 0)
                    combined.machine_drift[build.name] = drift;
            combined.builds.push_back(build);
        }
        for (CaseResult result : run.results) {
            // The size test keeps every case of a lone run, for which `matched` is empty.
            if (!matched.count({result.program, result.n}) && runs.size() > 1) continue;
            // Goes through the same naming as the builds above; a result named otherwise would no
            // longer refer to a build in the set.
            result.build = build_name(f, result.build);
            combined.results.push_back(result);
        }
    }
    const std::vector<std::string> notes = provenance_notes(runs, labels, combined);
    // The case notes were added first, while provenance could only be compared after the loop;
    // inserting at the front puts provenance on top.
    combined.notes.insert(combined.notes.begin(), notes.begin(), notes.end());
    return combined;
}

std::optional<std::string> machine_moved_note(const SavedRun& baseline,
                                              const std::string& baseline_label,
                                              const SavedRun& other,
                                              const std::string& other_label) {
    if (baseline.probe_medians_ms.empty() || other.probe_medians_ms.empty()) return std::nullopt;
    const double before = median(baseline.probe_medians_ms);
    const double after = median(other.probe_medians_ms);
    // Guards the division by `before` in the percentage below.
    if (before <= 0) return std::nullopt;
    // The drift is on a log scale, hence the exp: a drift of 0.05 prints as ×1.05. The percentage
    // is instead the plain change of the medians, so 10 ms to 10.5 ms reads +5.0 %.
    const double drift = machine_drift(baseline.probe_medians_ms, other.probe_medians_ms);
    const std::string consequence =
        drift > 0 ? fmt::format(
                        "the intervals of {}'s ratios are widened by ×{:.3g} on each side "
                        "for it (the move and its uncertainty)",
                        other_label, std::exp(drift))
                  : std::string("the ratios below include that");
    return fmt::format(
        "The machine itself moved by {:+.1f} % from {} to {}: the CPU probe took {:.3g} ms in "
        "{} and {:.3g} ms in {} (medians of {} and {} probes); since the files' runs never "
        "alternated, {}",
        100 * (after / before - 1), baseline_label, other_label, before, baseline_label, after,
        other_label, baseline.probe_medians_ms.size(), other.probe_medians_ms.size(), consequence);
}

}  // namespace matrix_bench
