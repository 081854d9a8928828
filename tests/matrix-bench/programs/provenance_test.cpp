// Where a build's programs came from: their SHA-256.
#include "provenance.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

using namespace test_support;

TEST(Provenance, Sha256OfAKnownText) {
    ScratchDir dir;
    write_file(dir / "abc", "abc");
    EXPECT_EQ(sha256_of_file(dir / "abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // An empty file still has a digest, that of no bytes at all, so it must not be treated like
    // the missing file below, for which the function throws instead of returning some text.
    write_file(dir / "empty", "");
    EXPECT_EQ(sha256_of_file(dir / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_THROW(sha256_of_file(dir / "missing"), std::runtime_error);
}

}  // namespace
