/*
 * Checks that data cache levels and sizes are read from a sysfs tree and that size texts become
 * bytes. The test builds the tree in a scratch directory and passes that as the root, so the
 * result does not depend on the machine's own caches.
 */
#include "cache_sizes.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "scratch_directory.hpp"

using namespace matrix_bench;

namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// As sysfs lists them: the instruction cache skipped, levels in order,
// an index without a size or with a size it cannot read left out.
TEST(CacheSizes, DataCachesByLevelFromSysfs) {
    const ScratchDirectory root;
    const auto index = [&](int i) {
        return root.path() / "sys/devices/system/cpu/cpu0/cache" / ("index" + std::to_string(i));
    };
    const auto cache = [&](int i, const char* level, const char* type, const char* size) {
        write(index(i) / "level", level);
        write(index(i) / "type", type);
        write(index(i) / "size", size);
    };
    // Index 2 holds level 3 and index 3 holds level 2, so the order expected below has to come
    // from the level, not from the index.
    cache(0, "1\n", "Data\n", "48K\n");
    cache(1, "1\n", "Instruction\n", "32K\n");
    cache(2, "3\n", "Unified\n", "32768K\n");
    cache(3, "2\n", "Unified\n", "1024K\n");
    cache(4, "4\n", "Unified\n", "lots\n");
    const std::vector<CacheLevel> levels = data_cache_levels(0, root.path());
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].bytes, 48u << 10);
    EXPECT_EQ(levels[1].bytes, 1u << 20);
    EXPECT_EQ(levels[2].level, 3);
    EXPECT_EQ(levels[2].bytes, 32u << 20);
    // CPU 7 has no directory in the tree.
    EXPECT_TRUE(data_cache_levels(7, root.path()).empty());
    EXPECT_EQ(cache_size_bytes("2M"), 2u << 20);
    EXPECT_EQ(cache_size_bytes("K"), 0u);
}

}  // namespace
