// One game per game directory: the lock file, a second taker in this process
// and in another, and the file a killed process leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/port/directory_lock.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

// Takes the lock and ends holding it, never releasing it.
const ChildRole holder("hold_lock", [](const std::string& path) {
    DirectoryLock held;
    std::string problem;
    return take_directory_lock(held, path, problem) ? 0 : 1;
});

constexpr int refused = 0, taken = 1, broken = 2;
const ChildRole taker("take_lock", [](const std::string& path) {
    DirectoryLock lock;
    std::string problem;
    if (take_directory_lock(lock, path, problem)) {
        release_directory_lock(lock);
        return taken;
    }
    return problem.empty() ? refused : broken;
});

std::string fresh_lock_path(const char* name) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return (dir / "wendrix2.lock").string();
}

TEST(PortDirectoryLock, ASecondTakerIsRefusedUntilTheFirstLetsGo) {
    const std::string path = fresh_lock_path("lock_twice");
    DirectoryLock first;
    DirectoryLock second;
    std::string problem;
    ASSERT_TRUE(take_directory_lock(first, path, problem)) << problem;
    EXPECT_FALSE(take_directory_lock(second, path, problem));
    EXPECT_EQ(problem, "");  // held, not broken
    release_directory_lock(first);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(take_directory_lock(second, path, problem)) << problem;
    release_directory_lock(second);
}

TEST(PortDirectoryLock, AnotherProcessIsRefusedUntilTheHolderLetsGo) {
    const std::string path = fresh_lock_path("lock_other");
    DirectoryLock held;
    std::string problem;
    ASSERT_TRUE(take_directory_lock(held, path, problem)) << problem;
    EXPECT_EQ(Child(taker, path).wait(), refused);
    release_directory_lock(held);
    EXPECT_EQ(Child(taker, path).wait(), taken);
}

TEST(PortDirectoryLock, TheFileOfAProcessThatDiedLocksNothing) {
    const std::string path = fresh_lock_path("lock_stale");
    ASSERT_EQ(Child(holder, path).wait(), 0);
    // Windows removes the file with the dead holder's last handle; a power
    // cut would still leave it.
    if (!std::filesystem::exists(path)) write_file(path, {});
    DirectoryLock lock;
    std::string problem;
    EXPECT_TRUE(take_directory_lock(lock, path, problem)) << problem;
    release_directory_lock(lock);
}

TEST(PortDirectoryLock, ADirectoryThatCannotHoldTheFileSaysWhy) {
    DirectoryLock lock;
    std::string problem;
    EXPECT_FALSE(take_directory_lock(lock, fresh_lock_path("lock_missing") + "/no/such/dir/wendrix2.lock", problem));
    EXPECT_NE(problem, "");
}

}  // namespace
