#include "provenance.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "compiler_record.hpp"

namespace matrix_bench {

std::string sha256_of_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    std::vector<char> buffer(1 << 20);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), buffer.data(),
                                                static_cast<std::size_t>(in.gcount())) != 1)
            throw std::runtime_error("SHA-256 failed on " + path.string());
    }
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        throw std::runtime_error("SHA-256 failed on " + path.string());
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xf];
    }
    return text;
}

namespace {

// The texts of every program, distinct, joined; `fallback` when none has any.
std::string joined_or(const std::vector<std::vector<std::string>>& lists, const char* fallback) {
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

}  // namespace

BuildProvenance describe_build(const Build& build, const std::vector<Program>& programs,
                               bool own_build) {
    BuildProvenance provenance;
    provenance.name = build.name;
    std::error_code error;
    const auto absolute = std::filesystem::absolute(build.directory, error);
    provenance.directory = (error ? build.directory : absolute.lexically_normal()).string();
    std::vector<std::vector<std::string>> compilers, switches;
    for (Program program : programs) {
        const auto executable = build.directory / program_name(program);
        provenance.executables.emplace_back(program_name(program), sha256_of_file(executable));
        CompilerRecord record = read_compiler_record(executable);
        compilers.push_back(std::move(record.compilers));
        switches.push_back(std::move(record.switches));
    }
    // The build beside this tool: what CMake knew, where the files say nothing.
    provenance.compiler = joined_or(compilers, own_build ? MATRIX_BENCH_COMPILER : unknown_text);
    provenance.flags = joined_or(switches, own_build ? MATRIX_BENCH_FLAGS : unknown_text);
    return provenance;
}

}  // namespace matrix_bench
