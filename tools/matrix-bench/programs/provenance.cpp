/*
 * Describes a build for the record: where it lies, a SHA-256 for each program, and the compiler
 * and flags behind them. The digests all go through one OpenSSL context helper pair, and
 * describe_build combines them with the build's own record and with what the executables say.
 * Failures to read or hash a file are thrown, while a missing record or compiler text only leads
 * to the next source.
 */
#include "provenance.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "compiler_record.hpp"

namespace matrix_bench {

namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext new_digest() {
    DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return context;
}

// Finalizing ends the digest: the context takes no further data afterwards, so each caller makes a
// new one.
std::string hex_digest(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        throw std::runtime_error("SHA-256 failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: byte 0x3F gives "3f".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

std::string sha256_of_text(const std::string& text) {
    const DigestContext context = new_digest();
    if (EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1)
        throw std::runtime_error("SHA-256 failed");
    return hex_digest(context.get());
}

}  // namespace

std::string sha256_of_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const DigestContext context = new_digest();
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually comes up short and sets the fail bit, yet its bytes still count,
        // so gcount() decides what is hashed and not the stream's state.
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer.data(),
                                                static_cast<std::size_t>(in.gcount())) != 1)
            throw std::runtime_error("SHA-256 failed on " + path.string());
    }
    // The loop ends on end of file and on a read error alike; without this check a partly read
    // file would get a plausible digest.
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return hex_digest(context.get());
}

std::string sha256_of_files(const std::filesystem::path& directory,
                            const std::vector<std::string>& files) {
    std::string listing;
    // One line a file, with digest and name, so the combined digest changes when a file is renamed
    // or the record lists the files in another order, even if no content changes.
    for (const std::string& file : files)
        listing += sha256_of_file(directory / file) + "  " + file + "\n";
    return sha256_of_text(listing);
}

namespace {

// The texts of every program, distinct, joined; `fallback` when none has any.
std::string joined_or(const std::vector<std::vector<std::string>>& lists, const char* fallback) {
    // Keeps the order of first appearance: programs with "-O2", "-O3" and "-O2" give "-O2 + -O3".
    std::vector<std::string> distinct;
    for (const auto& list : lists)
        for (const std::string& text : list)
            if (std::find(distinct.begin(), distinct.end(), text) == distinct.end())
                distinct.push_back(text);
    if (distinct.empty()) return fallback;
    std::string text;
    for (const std::string& item : distinct) text += (text.empty() ? "" : " + ") + item;
    return text;
}

// The files that the launcher of `program` runs, where the record names them.
const std::vector<std::string>* files_run(const std::optional<BuildRecord>& record,
                                          const std::string& program) {
    if (!record) return nullptr;
    const auto found = record->runs.find(program);
    // The pointer leads into the caller's record and is valid only as long as that record lives
    // unchanged.
    return found == record->runs.end() ? nullptr : &found->second;
}

}  // namespace

BuildProvenance describe_build(const Build& build, const std::vector<Program>& programs,
                               bool own_build) {
    BuildProvenance provenance;
    provenance.name = build.name;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(build.directory, error);
    provenance.directory = (error ? build.directory : absolute.lexically_normal()).string();
    const std::optional<BuildRecord> record = read_build_record(build.directory);
    std::vector<std::vector<std::string>> compilers, switches;
    for (Program program : programs) {
        const std::string name(program_name(program));
        const auto executable = build.directory / name;
        const std::vector<std::string>* files = files_run(record, name);
        // A launcher script's own digest would miss changes to the code it starts, so the files it
        // runs are hashed in its place.
        provenance.executables.emplace_back(
            name, files ? sha256_of_files(build.directory, *files) : sha256_of_file(executable));
        CompilerRecord from_file = read_compiler_record(executable);
        compilers.push_back(std::move(from_file.compilers));
        switches.push_back(std::move(from_file.switches));
    }
    // The build's own record first; then what the files say; then, for the
    // build beside this tool, what CMake knew.
    provenance.compiler =
        record && !record->compiler.empty()
            ? record->compiler
            : joined_or(compilers, own_build ? MATRIX_BENCH_COMPILER : unknown_text);
    // Chosen apart from the compiler: a record that gives only a compiler still leaves the flags
    // to the executables or the fallback.
    provenance.flags = record && !record->flags.empty()
                           ? record->flags
                           : joined_or(switches, own_build ? MATRIX_BENCH_FLAGS : unknown_text);
    return provenance;
}

}  // namespace matrix_bench
