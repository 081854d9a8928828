#include "input_generation.hpp"

#include <cmath>
#include <limits>
#include <random>

namespace matrix_bench {

namespace {

// std::mt19937_64's sequence is fixed by the standard; the distributions of
// <random> are not, so values are derived from its raw output here.
class ValueSource {
public:
    ValueSource(std::uint64_t seed, std::uint64_t stream)
        : engine_(seed ^ (0x9E3779B97F4A7C15ull * (stream + 1))) {}

    // A multiple of 2^-23 in [-1, 1), exactly representable as a float.
    float uniform() {
        const auto steps = static_cast<std::int64_t>(engine_() >> 40);  // 24 bits
        return static_cast<float>(steps - (std::int64_t{1} << 23)) * 0x1p-23f;
    }

    std::uint64_t raw() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

constexpr float special_values[] = {
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::quiet_NaN(),
    -0.0f,
    std::numeric_limits<float>::denorm_min(),
    -1e-40f,  // subnormal
    std::numeric_limits<float>::max(),
};

}  // namespace

MatrixValues generate_matrix(std::int32_t n, InputKind kind, std::uint64_t seed,
                             std::uint64_t stream) {
    const std::int64_t size = n;
    MatrixValues values(static_cast<std::size_t>(element_count(n)));
    ValueSource source(seed, stream);
    switch (kind) {
        case InputKind::uniform:
            for (float& value : values) value = source.uniform();
            break;
        case InputKind::dominant:
            // |diagonal| >= n exceeds the n - 1 off-diagonal magnitudes below 1.
            for (std::int64_t r = 0; r < size; ++r)
                for (std::int64_t c = 0; c < size; ++c) {
                    const float value = source.uniform();
                    values[r * size + c] =
                        r != c ? value
                               : std::copysign(static_cast<float>(size) + std::fabs(value), value);
                }
            break;
        case InputKind::identity:
            for (std::int64_t r = 0; r < size; ++r) values[r * size + r] = 1.0f;
            break;
        case InputKind::special:
            // About one element in eight is a special value.
            for (float& value : values) {
                const std::uint64_t pick = source.raw();
                value = pick % 8 == 0 ? special_values[(pick >> 8) % std::size(special_values)]
                                      : source.uniform();
            }
            break;
    }
    return values;
}

void generate_inputs(Program program, std::int32_t n, InputKind kind, std::uint64_t seed,
                     const std::filesystem::path& directory) {
    std::uint64_t stream = 0;
    for (const std::string& name : input_files(program)) {
        const MatrixValues values = generate_matrix(n, kind, seed, stream++);
        write_matrix((directory / name).c_str(), n, values);
    }
}

}  // namespace matrix_bench
