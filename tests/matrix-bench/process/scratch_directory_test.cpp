// Scratch directories: where they are made, and their removal of every live
// one when a signal ends the run.
#include "scratch_directory.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "test_support.hpp"

using namespace matrix_bench;

namespace {

namespace fs = std::filesystem;

TEST(ScratchDirectory, IsCreatedUnderTheChosenParent) {
    const ScratchDirectory parent;
    const ScratchDirectory directory(parent.path());
    EXPECT_EQ(directory.path().parent_path(), parent.path());
    EXPECT_TRUE(fs::is_directory(directory.path()));
    // The parent has to exist already; it is not created on the way.
    EXPECT_THROW(ScratchDirectory(parent / "missing"), std::system_error);
}

TEST(ScratchDirectory, DefaultParentFollowsTmpdir) {
    const char* saved = ::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid after the setenv
    // calls below.
    const std::optional<std::string> restore =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TMPDIR", "/var/tmp", 1);
    EXPECT_EQ(default_scratch_parent(), fs::path("/var/tmp"));
    ::setenv("TMPDIR", "", 1);
    // An empty TMPDIR counts as unset; taken literally it would give an empty path.
    EXPECT_EQ(default_scratch_parent(), fs::path("/tmp"));
    ::unsetenv("TMPDIR");
    EXPECT_EQ(default_scratch_parent(), fs::path("/tmp"));
    if (restore) ::setenv("TMPDIR", restore->c_str(), 1);
}

TEST(ScratchDirectory, RegistryRemovesEveryLiveDirectory) {
    const ScratchDirectory parent;
    // Held in optionals so that reset() can run the destructors at a chosen point, after the
    // registry has removed the directories.
    std::optional<ScratchDirectory> first(std::in_place, parent.path());
    std::optional<ScratchDirectory> second(std::in_place, parent.path());
    test_support::write_file(*first / "M1.dat", "inputs");
    const fs::path first_path = first->path();
    const fs::path second_path = second->path();

    // The parent is itself a live scratch directory, so it goes as well, along with the two inside
    // it.
    remove_live_scratch_directories();
    EXPECT_FALSE(fs::exists(first_path));
    EXPECT_FALSE(fs::exists(second_path));
    EXPECT_FALSE(fs::exists(parent.path()));
    // A directory of the same name made since is not the objects' to remove.
    fs::create_directories(first_path);
    // The destructor has to know that its directory was already removed, or it would delete the
    // new one at the same path.
    first.reset();
    second.reset();
    EXPECT_TRUE(fs::exists(first_path));
    // Recreating the first path also recreated the parent, which its object no longer removes.
    fs::remove_all(parent.path());
}

}  // namespace
