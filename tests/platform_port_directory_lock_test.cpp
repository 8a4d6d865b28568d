// One game per game directory: the lock file, a second taker, and the file a
// killed process leaves behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/port/directory_lock.h"

namespace {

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

TEST(PortDirectoryLock, TheFileOfAProcessThatDiedLocksNothing) {
    const std::string path = fresh_lock_path("lock_stale");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DirectoryLock held;
        std::string problem;
        _exit(take_directory_lock(held, path, problem) ? 0 : 1);  // ends holding it, never releasing
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(path));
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
