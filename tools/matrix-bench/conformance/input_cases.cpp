/*
 * Builds the input files of the checks and lists the cases that use them. Each case pairs a
 * description with a writer that fills a scratch directory, and applies_to says whether a program
 * gets the case. The writers rest on a few helpers: generated matrices for sound inputs, exact bit
 * patterns for special values, and raw bytes for damaged files, all written through write_bytes. A
 * result case's writer returns the side length of the expected result, while a failure case's
 * returns 0, as no result is due.
 */
#include "input_cases.hpp"

#include <bit>
#include <cstring>
#include <fstream>
#include <limits>

#include "input_generation.hpp"

namespace matrix_bench {

namespace fs = std::filesystem;

// No matrix file can equal this text: its first four bytes, "not ", read as a side length give
// 544501614, far more data than follows.
const std::string sentinel_output = "not a matrix: left by matrix-bench conform\n";

bool applies_to(Applies applies, Program program) {
    switch (applies) {
        case Applies::all:
            return true;
        case Applies::two_inputs:
            return program_facts(program).input_count() == 2;
        case Applies::inversion:
            return program == Program::gauss_jordan;
    }
    // A value outside the enumeration applies to no program, so its case is skipped.
    return false;
}

namespace {

// One fixed seed for every generated input; the inputs of one program differ by their stream
// instead.
constexpr std::uint64_t seed = 1;

// Lowest byte first, whatever the machine's own order: 46341, which is 0xB505, becomes 05 B5 00
// 00. The unsigned copy makes the shifts work on the plain bit pattern of negative values too: -2
// becomes FE FF FF FF.
std::string int32_bytes(std::int32_t value) {
    std::string bytes(4, '\0');
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return bytes;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out errors that the destructor would swallow. A file that could not be
    // opened ends here as well, since its stream has already failed.
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Takes bit patterns because a decimal literal cannot say which payload a NaN carries or whether
// it is signalling.
std::vector<float> from_bits(std::initializer_list<std::uint32_t> bits) {
    std::vector<float> values;
    for (std::uint32_t pattern : bits) values.push_back(std::bit_cast<float>(pattern));
    return values;
}

std::vector<float> generated(std::int32_t n, InputKind kind, std::uint64_t stream) {
    const MatrixValues values = generate_matrix(n, kind, seed, stream);
    return {values.begin(), values.end()};
}

// Every input of the program from one kind, as matrix-bench generate
// writes them, followed by `trailing` bytes.
std::int32_t write_kind(Program program, const fs::path& directory, InputKind kind, std::int32_t n,
                        const std::string& trailing = "") {
    // Counts up per file, so M1.dat gets stream 0 and M2.dat stream 1.
    std::uint64_t stream = 0;
    for (const std::string& name : input_files(program))
        write_bytes(directory / name,
                    matrix_file_bytes(n, generated(n, kind, stream++)) + trailing);
    return n;
}

// The first input damaged (or missing) and the others sound, or the last.
void write_with_damage(Program program, const fs::path& directory, bool damage_first,
                       const std::string* damaged) {
    // A null `damaged` leaves the chosen file unwritten, which is how the cases with a missing
    // input are made. With a single input, first and last are the same file, so no sound one is
    // written.
    const std::vector<std::string> names = input_files(program);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool target = damage_first ? i == 0 : i + 1 == names.size();
        if (!target)
            write_bytes(directory / names[i],
                        matrix_file_bytes(3, generated(3, default_input_kind(program), i)));
        else if (damaged)
            write_bytes(directory / names[i], *damaged);
    }
}

// The 0 is only a filler: a side length matters for runs that succeed.
std::int32_t damage_first(Program program, const fs::path& directory, const std::string& bytes) {
    write_with_damage(program, directory, true, &bytes);
    return 0;
}

std::int32_t damage_last(Program program, const fs::path& directory, const std::string& bytes) {
    write_with_damage(program, directory, false, &bytes);
    return 0;
}

// Every input damaged alike: a port that accepts the damage finds inputs of
// equal side lengths and goes on, instead of failing on their difference.
std::int32_t damage_all(Program program, const fs::path& directory, const std::string& bytes) {
    for (const std::string& name : input_files(program)) write_bytes(directory / name, bytes);
    return 0;
}

// NaN payloads, signalling NaNs, infinities, zeros of both signs and
// subnormals, arranged so that no operation meets two NaNs: every NaN of
// the result then has one source, and its bits are fixed (a signalling
// NaN comes back quiet with its payload; Inf - Inf and Inf · 0 give the
// machine's default NaN).
std::int32_t write_nan_payloads(Program program, const fs::path& directory) {
    constexpr std::uint32_t inf = 0x7F800000, minus_inf = 0xFF800000, minus_zero = 0x80000000;
    constexpr std::uint32_t one = 0x3F800000, two = 0x40000000, three = 0x40400000;
    constexpr std::uint32_t minus_one = 0xBF800000, largest = 0x7F7FFFFF;
    switch (program) {
        case Program::dense_addition:
            // Element by element: 0x7F812345 + 3 gives 0x7FC12345, the payload made quiet; -0 + 0
            // gives +0; -Inf + Inf the default NaN; the smallest subnormal and its negative cancel
            // to +0; 0x80400000 doubled is 0x80800000, the smallest normal number, negative; the
            // largest float doubled overflows to infinity.
            write_bytes(
                directory / "M1.dat",
                matrix_file_bytes(3, from_bits({0x7F812345, one, minus_zero, minus_inf, 0x00000001,
                                                0x80400000, 0x40200000, 0xFFC54321, largest})));
            write_bytes(
                directory / "M2.dat",
                matrix_file_bytes(3, from_bits({three, 0x7FC0BEEF, 0x00000000, inf, 0x80000001,
                                                0x80400000, 0xFF80ABCD, minus_one, largest})));
            return 3;
        case Program::dense_product:
            // One NaN per row of M1 and none in M2: an element's NaN comes
            // from one place. The last row, all -0, gives +0 (the sums start
            // at +0) and, against the infinity, the default NaN.
            write_bytes(directory / "M1.dat",
                        matrix_file_bytes(3, from_bits({0x7F812345, one, one, two, 0xFFC54321, one,
                                                        minus_zero, minus_zero, minus_zero})));
            // The infinity stands in the first column alone, so the other two columns of the last
            // row are the ones that give +0.
            write_bytes(directory / "M2.dat",
                        matrix_file_bytes(3, from_bits({one, minus_zero, 0x00000001, two, three,
                                                        minus_one, inf, one, 0x80400000})));
            return 3;
        case Program::gauss_jordan:
            // 1 / sNaN: the inverse is the payload, quieted.
            write_bytes(directory / "T.dat", matrix_file_bytes(1, from_bits({0x7F812345})));
            return 1;
    }
    return 0;
}

}  // namespace

// The side length, then the values in the order given, 4 bytes each: n = 3 makes 4 + 36 = 40
// bytes. The caller must pass n² values, as the count is not checked here; the bit cast keeps NaN
// payloads as they are.
std::string matrix_file_bytes(std::int32_t n, const std::vector<float>& values) {
    std::string bytes = int32_bytes(n);
    for (float value : values) bytes += int32_bytes(std::bit_cast<std::int32_t>(value));
    return bytes;
}

void write_default_inputs(Program program, std::int32_t n, const fs::path& directory) {
    write_kind(program, directory, default_input_kind(program), n);
}

std::string inputs_text(std::string_view inputs, Program program) {
    const std::vector<std::string> names = input_files(program);
    std::string text(inputs);
    // Each search starts again at the front, so the loop ends only because file names contain no
    // mark. "{last} 3 bytes long" becomes "T.dat 3 bytes long" for gauss-jordan and "M2.dat 3
    // bytes long" for a program with two inputs.
    for (const auto& [mark, name] : {std::pair{std::string_view("{first}"), names.front()},
                                     std::pair{std::string_view("{last}"), names.back()}})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.replace(at, mark.size(), name);
    return text;
}

// Built at the first call and kept, so references to the cases stay valid. The writers are plain
// function pointers, so their lambdas must capture nothing. Fields left out take their defaults:
// two NaNs count as equal, and no arguments are passed.
const std::vector<ResultCase>& result_cases() {
    static const std::vector<ResultCase> cases{
        {"result-uniform", "uniform inputs (generate -k uniform), n = 37", Applies::all,
         [](Program p, const fs::path& d) { return write_kind(p, d, InputKind::uniform, 37); }},
        {"result-dominant", "diagonally dominant inputs (generate -k dominant), n = 29",
         Applies::all,
         [](Program p, const fs::path& d) { return write_kind(p, d, InputKind::dominant, 29); }},
        {"result-identity", "identity matrices (generate -k identity), n = 16", Applies::all,
         [](Program p, const fs::path& d) { return write_kind(p, d, InputKind::identity, 16); }},
        {"result-special",
         "infinities, NaN, -0, subnormals and the largest float among uniform values "
         "(generate -k special), n = 23",
         Applies::all,
         [](Program p, const fs::path& d) { return write_kind(p, d, InputKind::special, 23); }},
        {"nan-payloads",
         "NaN payloads, signalling NaNs, infinities, -0 and subnormals, no operation meeting two "
         "NaNs, n = 3 (1 for gauss-jordan)",
         Applies::all, write_nan_payloads, true},
        {"trailing-bytes", "inputs followed by 7 bytes more than their side length says, n = 8",
         Applies::all,
         [](Program p, const fs::path& d) {
             // The literal spells six bytes and the explicit length of 7 takes in its closing zero
             // byte as well. Without a length the string would stop after six.
             return write_kind(p, d, default_input_kind(p), 8, std::string("\x01\x02junk", 7));
         }},
        {"arguments-ignored",
         "the inputs of trailing-bytes without the bytes, run with the arguments "
         "--help -n 5 M3.dat 'two words'",
         Applies::all,
         [](Program p, const fs::path& d) { return write_kind(p, d, default_input_kind(p), 8); },
         false,
         {"--help", "-n", "5", "M3.dat", "two words"}},
        {"pivot-above-threshold", "T.dat of n = 1 holding 1e-11, above the singularity threshold",
         Applies::inversion,
         [](Program, const fs::path& d) {
             // The one element is also the only pivot. Together with pivot-at-threshold it
             // brackets the limit: this one must be inverted, to about 1e11, and that one refused.
             write_bytes(d / "T.dat", matrix_file_bytes(1, {1e-11f}));
             return 1;
         }},
    };
    return cases;
}

// Kept like the result cases. The last two fields are the message allowed on standard error and
// whether a sentinel M3.dat is placed, so both an existing and an absent output are covered.
const std::vector<FailureCase>& failure_cases() {
    static const std::vector<FailureCase> cases{
        {"missing-input", "{first} missing", Applies::all,
         [](Program p, const fs::path& d) {
             write_with_damage(p, d, true, nullptr);
             return 0;
         },
         ErrorMessage::missing, true},
        {"missing-second-input", "M2.dat missing, M1.dat sound", Applies::two_inputs,
         [](Program p, const fs::path& d) {
             // The last input is M2.dat here, as the case is limited to programs with two inputs.
             write_with_damage(p, d, false, nullptr);
             return 0;
         },
         ErrorMessage::missing, false},
        {"empty-input", "{first} an empty file", Applies::all,
         [](Program p, const fs::path& d) { return damage_first(p, d, ""); }, ErrorMessage::none,
         true},
        {"short-header", "{last} 3 bytes long", Applies::all,
         [](Program p, const fs::path& d) { return damage_last(p, d, std::string("\x03\0\0", 3)); },
         ErrorMessage::none, false},
        {"zero-side-length", "every input declaring side length 0, followed by 4 floats",
         Applies::all,
         [](Program p, const fs::path& d) {
             // 20 bytes per file: the data that follows must not make a side length of 0
             // acceptable.
             return damage_all(p, d, int32_bytes(0) + std::string(16, '\0'));
         },
         ErrorMessage::none, true},
        {"negative-side-length", "every input declaring side length -2, followed by 4 floats",
         Applies::all,
         [](Program p, const fs::path& d) {
             // (-2)² is 4, so the four floats are just what the square asks for: a program that
             // looks at the square alone would find the file complete.
             return damage_all(p, d, int32_bytes(-2) + std::string(16, '\0'));
         },
         ErrorMessage::none, false},
        {"short-data", "{last} declaring n = 3 and holding 5 floats", Applies::all,
         [](Program p, const fs::path& d) {
             // Declares the side length of the sound input, so that lengths cannot differ and the
             // missing data is the only fault: 20 bytes where 36 are due. Each float is
             // 0x3F3F3F3F, about 0.747, an ordinary value.
             return damage_last(p, d, int32_bytes(3) + std::string(20, '\x3f'));
         },
         ErrorMessage::none, true},
        {"huge-side-length",
         "{first} declaring n = 46341 (n² > 2³¹, 8.6 GB of data) and holding 2 floats: "
         "refused at once, under the time limit and with less than 1 GiB of memory",
         Applies::all,
         [](Program p, const fs::path& d) {
             // The smallest side length whose square, 2147488281, passes the largest 32-bit signed
             // integer; 46340² still fits. The data would take 8589953124 bytes, a count that
             // wraps to 18532 in 32 bits.
             return damage_first(p, d, int32_bytes(46341) + std::string(8, '\0'));
         },
         ErrorMessage::none, false},
        {"different-side-lengths", "M1.dat of n = 3 and M2.dat of n = 4", Applies::two_inputs,
         [](Program, const fs::path& d) {
             // Each file is sound by itself, so only comparing the two side lengths can show the
             // fault.
             write_bytes(d / "M1.dat", matrix_file_bytes(3, generated(3, InputKind::uniform, 0)));
             write_bytes(d / "M2.dat", matrix_file_bytes(4, generated(4, InputKind::uniform, 1)));
             return 0;
         },
         ErrorMessage::none, true},
        {"input-is-directory",
         "{last} a directory (it may count as missing: the policy's message is "
         "accepted)",
         Applies::all,
         [](Program p, const fs::path& d) {
             // Leaves the last input's name free, which the directory then takes.
             write_with_damage(p, d, false, nullptr);
             fs::create_directory(d / input_files(p).back());
             return 0;
         },
         ErrorMessage::maybe_missing, false},
        {"unwritable-output",
         "sound inputs of n = 8 and M3.dat a directory: the write fails, so no timing line",
         Applies::all,
         [](Program p, const fs::path& d) {
             write_kind(p, d, default_input_kind(p), 8);
             // A directory cannot be opened as a file for writing, so the program meets the
             // failure only when it comes to its output.
             fs::create_directory(d / "M3.dat");
             return 0;
         },
         ErrorMessage::none, false},
        {"singular", "T.dat of rows (1, 2) and (2, 4), singular at the second pivot",
         Applies::inversion,
         [](Program, const fs::path& d) {
             // Taking twice the first row from the second leaves (0, 0), exact in floats, so the
             // second pivot is zero. Swapping the rows first leads to zero too.
             write_bytes(d / "T.dat", matrix_file_bytes(2, {1, 2, 2, 4}));
             return 0;
         },
         ErrorMessage::none, true},
        {"pivot-at-threshold",
         "T.dat of n = 1 holding the float nearest 1e-12, the singularity threshold itself",
         Applies::inversion,
         [](Program, const fs::path& d) {
             // Fixes the side on which equality falls: a pivot equal to the threshold counts as
             // singular.
             write_bytes(d / "T.dat", matrix_file_bytes(1, {1e-12f}));
             return 0;
         },
         ErrorMessage::none, false},
    };
    return cases;
}

}  // namespace matrix_bench
