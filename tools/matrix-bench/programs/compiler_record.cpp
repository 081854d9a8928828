#include "compiler_record.hpp"

#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>

namespace matrix_bench {

namespace {

// No section we read is larger in any sane executable.
constexpr std::uint64_t largest_section_bytes = 256ull << 20;

struct Section {
    std::string name;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

std::optional<std::string> read_bytes(std::ifstream& in, std::uint64_t offset, std::uint64_t size) {
    // Section sizes come from the file itself, so the limit is tested before anything is
    // allocated.
    if (size > largest_section_bytes) return std::nullopt;
    std::string bytes(size, '\0');
    // An earlier failed read leaves failbit set, and seekg would then not move.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

template <typename T>
std::optional<T> read_struct(std::ifstream& in, std::uint64_t offset) {
    const auto bytes = read_bytes(in, offset, sizeof(T));
    if (!bytes) return std::nullopt;
    T value;
    // The bytes are copied because a char buffer holds no T object to read in place; T must be
    // trivially copyable.
    std::memcpy(&value, bytes->data(), sizeof(T));
    return value;
}

// The NUL-terminated strings of a section, empty ones left out.
std::vector<std::string> strings_of(const std::string& bytes) {
    std::vector<std::string> strings;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        // A last string without its NUL runs to the end of the section.
        if (end == std::string::npos) end = bytes.size();
        if (end > start) strings.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

void add_distinct(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// Only the host's byte order (little-endian) is read.
template <typename Header, typename SectionHeader>
std::vector<Section> elf_sections(std::ifstream& in) {
    const auto header = read_struct<Header>(in, 0);
    // The entry size must match because the loop steps by sizeof(SectionHeader), and the index
    // test makes headers[e_shstrndx] valid. With e_shnum 0 no index passes, so such a file gives
    // an empty list.
    if (!header || header->e_shentsize != sizeof(SectionHeader) ||
        header->e_shstrndx >= header->e_shnum)
        return {};
    std::vector<SectionHeader> headers;
    for (unsigned i = 0; i < header->e_shnum; ++i) {
        const auto entry =
            read_struct<SectionHeader>(in, header->e_shoff + i * sizeof(SectionHeader));
        if (!entry) return {};
        headers.push_back(*entry);
    }
    const SectionHeader& names_header = headers[header->e_shstrndx];
    const auto names = read_bytes(in, names_header.sh_offset, names_header.sh_size);
    if (!names) return {};
    std::vector<Section> sections;
    for (const SectionHeader& entry : headers) {
        // SHT_NOBITS sections such as .bss have no bytes in the file. A name that starts inside
        // the table also ends within the string, since c_str() supplies a NUL even where the table
        // lacks one.
        if (entry.sh_name >= names->size() || entry.sh_type == SHT_NOBITS) continue;
        sections.push_back({names->c_str() + entry.sh_name, entry.sh_offset, entry.sh_size});
    }
    return sections;
}

// The PE layout: the DOS header's 32-bit offset at 0x3c leads to "PE\0\0", a
// 20-byte COFF header (section count at +2, optional header size at +16),
// the optional header, then 40-byte section entries: name[8], virtual size,
// virtual address, raw size, raw offset. Long names ("/4") point into the
// COFF string table; the sections read here have short names.
std::vector<Section> pe_sections(std::ifstream& in) {
    const auto pe_offset = read_struct<std::uint32_t>(in, 0x3c);
    if (!pe_offset) return {};
    const auto coff = read_bytes(in, *pe_offset, 24);
    // The explicit length keeps the two NULs in the comparison. The 24 bytes are the signature and
    // the COFF header, which puts the fields below at 4 + 2 = 6 and 4 + 16 = 20.
    if (!coff || coff->compare(0, 4, std::string("PE\0\0", 4)) != 0) return {};
    std::uint16_t count = 0, optional_size = 0;
    std::memcpy(&count, coff->data() + 6, 2);
    std::memcpy(&optional_size, coff->data() + 20, 2);
    // With the signature at 128 and an optional header of 240 bytes, the table starts at 128 + 24
    // + 240 = 392.
    const std::uint64_t table = *pe_offset + 24ull + optional_size;
    std::vector<Section> sections;
    for (unsigned i = 0; i < count; ++i) {
        const auto entry = read_bytes(in, table + 40ull * i, 40);
        if (!entry) return {};
        std::uint32_t raw_size = 0, raw_offset = 0;
        std::memcpy(&raw_size, entry->data() + 16, 4);
        std::memcpy(&raw_offset, entry->data() + 20, 4);
        // A name of exactly eight characters has no NUL, hence the bound.
        sections.push_back(
            {std::string(entry->c_str(), strnlen(entry->c_str(), 8)), raw_offset, raw_size});
    }
    return sections;
}

std::optional<std::string> section_bytes(std::ifstream& in, const std::vector<Section>& sections,
                                         const std::string& name) {
    for (const Section& section : sections)
        if (section.name == name) return read_bytes(in, section.offset, section.size);
    return std::nullopt;
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

// GCC writes -march=native out as the CPU's name followed by every ISA
// switch and cache size it implies, up to -mtune: a hundred words that say
// no more than the CPU's name.
std::vector<std::string> without_native_expansion(const std::vector<std::string>& words) {
    std::vector<std::string> kept;
    bool in_expansion = false;
    for (const std::string& word : words) {
        if (word.rfind("-mtune=", 0) == 0) in_expansion = false;
        if (!in_expansion) kept.push_back(word);
        if (word.rfind("-march=", 0) == 0) in_expansion = true;
    }
    return in_expansion ? words : kept;
}

// "GNU C++17 12.2.0 -mtune=generic -O2 -g" gives "-mtune=generic -O2 -g".
std::optional<std::string> producer_switches(const std::string& text) {
    if (text.rfind("GNU ", 0) != 0) return std::nullopt;
    const std::size_t first = text.find(" -");
    if (first == std::string::npos) return std::nullopt;
    return joined(without_native_expansion(words_of(text.substr(first + 1))));
}

// clang records its whole command line: the switches that shape the code
// are kept; the driver, the files, include paths and dependency output not.
std::string clang_switches(const std::string& command_line) {
    static const std::vector<std::string> with_argument = {"-o",       "-MT",      "-MF", "-MQ",
                                                           "-isystem", "-include", "-x"};
    static const std::vector<std::string> dropped_prefixes = {
        "-I", "-D", "-MD", "-MMD", "-c", "--driver-mode=", "-frecord-command-line", "-W"};
    const std::vector<std::string> words = words_of(command_line);
    std::vector<std::string> kept;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (std::find(with_argument.begin(), with_argument.end(), word) != with_argument.end()) {
            ++i;
            continue;
        }
        if (word.empty() || word[0] != '-') continue;
        const bool dropped =
            std::any_of(dropped_prefixes.begin(), dropped_prefixes.end(),
                        [&](const std::string& prefix) { return word.rfind(prefix, 0) == 0; });
        if (!dropped) kept.push_back(word);
    }
    return joined(kept);
}

// GCC's DW_AT_producer strings in the debug information, and the section
// that -frecord-gcc-switches (GCC, producer format) or -frecord-command-line
// (clang, the whole command line) fills.
void add_switches(CompilerRecord& record, const std::string& strings) {
    for (const std::string& text : strings_of(strings)) {
        if (const auto switches = producer_switches(text)) {
            add_distinct(record.switches, *switches);
        } else if (text.find("clang") != std::string::npos &&
                   text.find(" -") != std::string::npos) {
            const std::string switches = clang_switches(text);
            if (!switches.empty()) add_distinct(record.switches, switches);
        }
    }
}

// On GNU/Linux the C runtime's start files and libstdc++ are GCC's, so a
// file that another compiler also signed was compiled by that one: GCC's
// string names only the runtime.
void drop_runtime_compiler(std::vector<std::string>& compilers) {
    const auto from_gcc = [](const std::string& text) { return text.rfind("GCC: (", 0) == 0; };
    if (std::any_of(compilers.begin(), compilers.end(), from_gcc) &&
        !std::all_of(compilers.begin(), compilers.end(), from_gcc))
        compilers.erase(std::remove_if(compilers.begin(), compilers.end(), from_gcc),
                        compilers.end());
}

}  // namespace

CompilerRecord read_compiler_record(const std::filesystem::path& executable) {
    CompilerRecord record;
    std::ifstream in(executable, std::ios::binary);
    const auto magic = read_bytes(in, 0, EI_NIDENT);
    if (!magic) return record;
    if (magic->compare(0, SELFMAG, ELFMAG) == 0 && (*magic)[EI_DATA] == ELFDATA2LSB) {
        const auto sections = (*magic)[EI_CLASS] == ELFCLASS64
                                  ? elf_sections<Elf64_Ehdr, Elf64_Shdr>(in)
                                  : elf_sections<Elf32_Ehdr, Elf32_Shdr>(in);
        if (const auto comment = section_bytes(in, sections, ".comment"))
            for (const std::string& text : strings_of(*comment))
                add_distinct(record.compilers, text);
        drop_runtime_compiler(record.compilers);
        if (const auto command_line = section_bytes(in, sections, ".GCC.command.line"))
            add_switches(record, *command_line);
        if (record.switches.empty())
            if (const auto debug_strings = section_bytes(in, sections, ".debug_str"))
                add_switches(record, *debug_strings);
    } else if (magic->compare(0, 2, "MZ") == 0) {
        const auto sections = pe_sections(in);
        for (const char* name : {".comment", ".rdata"}) {
            const auto bytes = section_bytes(in, sections, name);
            if (!bytes) continue;
            for (const std::string& text : strings_of(*bytes))
                if (std::string(name) == ".comment" || text.rfind("GCC: (", 0) == 0)
                    add_distinct(record.compilers, text);
        }
    }
    return record;
}

std::optional<BuildRecord> read_build_record(const std::filesystem::path& directory) {
    std::ifstream in(directory / build_record_name);
    if (!in) return std::nullopt;
    BuildRecord record;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(": ");
        if (line.empty() || line[0] == '#' || colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = joined(words_of(line.substr(colon + 2)));
        if (key == "compiler") {
            record.compiler = value;
        } else if (key == "flags") {
            record.flags = value;
        } else if (key.rfind("runs ", 0) == 0 && !value.empty()) {
            record.runs[key.substr(5)] = words_of(value);
        }
    }
    if (in.bad()) return std::nullopt;
    return record;
}

}  // namespace matrix_bench
