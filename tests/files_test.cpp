// The file layer over real files: what stands in a file's place, links,
// permissions, a full disk, a writer killed part-way and writers at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "files/files.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

const std::vector<uint8_t> old_bytes = {'o', 'l', 'd', 0, 1, 2, 3, 4, 5, 6};
const std::vector<uint8_t> new_bytes = {'n', 'e', 'w', 9, 9};

bool running_as_root() { return geteuid() == 0; }

// The names in the directory other than the ones a case made.
std::set<std::string> names_in(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `work` in a child process and gives its wait status.
int in_child(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// A child whose writes stop past `limit` bytes: with the signal ignored a
// write fails as on a full disk; with it left alone the kernel kills the
// writer in the middle of writing.
int write_in_limited_child(const std::string& path, size_t limit, bool killed) {
    return in_child([&] {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (!killed) signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        const std::vector<uint8_t> large(limit * 4, 'x');
        const FileResult result = replace_file(path, large);
        _exit(result.fault == FileFault::cannot_write ? 0 : 1);
    });
}

struct ReadCase {
    const char* name;
    std::function<void()> make;  // makes "f" in the current directory
    FileFault fault;
};

}  // namespace

TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
    const bool root = running_as_root();
    const std::vector<ReadCase> cases = {
        {"a plain file", [] { write_file("f", old_bytes); }, FileFault::none},
        {"a file of exactly the limit", [] { write_file("f", std::vector<uint8_t>(16, 7)); }, FileFault::none},
        {"an empty file", [] { write_file("f", {}); }, FileFault::none},
        {"one byte past the limit", [] { write_file("f", std::vector<uint8_t>(17, 7)); }, FileFault::too_large},
        {"a sparse file of 2 GB", [] { write_file("f", {}); fs::resize_file("f", 2ull << 30); }, FileFault::too_large},
        {"nothing", [] {}, FileFault::missing},
        {"a named pipe", [] { mkfifo("f", 0644); }, FileFault::not_a_file},
        {"/dev/zero", [] { fs::create_symlink("/dev/zero", "f"); }, FileFault::not_a_file},
        {"a directory", [] { fs::create_directory("f"); }, FileFault::not_a_file},
        {"a link to a file", [] { write_file("g", old_bytes); fs::create_symlink("g", "f"); }, FileFault::none},
        {"a link to nowhere", [] { fs::create_symlink("nowhere", "f"); }, FileFault::missing},
        {"a link to itself", [] { fs::create_symlink("f", "f"); }, FileFault::cannot_open},
        {"a file of mode 000", [] { write_file("f", old_bytes); chmod("f", 0); },
         root ? FileFault::none : FileFault::cannot_open},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        c.make();
        std::vector<uint8_t> bytes = {1};
        const FileResult result = read_file_limited("f", 16, bytes);
        EXPECT_EQ(result.fault, c.fault) << result.reason;
        EXPECT_EQ(result.ok(), result.reason.empty());
        if (result.ok()) {
            EXPECT_EQ(bytes, read_file("f"));
        } else {
            EXPECT_TRUE(bytes.empty());
        }
    }
}

namespace {

struct ReplaceCase {
    const char* name;
    std::function<void()> make;  // makes "f" in the current directory
    FileFault fault;
    // What "f" reads afterwards, and the file that holds it when "f" is a link.
    std::vector<uint8_t> after;
    const char* holder;
};

}  // namespace

TEST(Files, ReplacesTheFileOrLeavesItAsItWas) {
    const std::vector<ReplaceCase> cases = {
        {"a plain file", [] { write_file("f", old_bytes); }, FileFault::none, new_bytes, "f"},
        {"no file", [] {}, FileFault::none, new_bytes, "f"},
        {"a link to a file, which stays a link", [] { write_file("g", old_bytes); fs::create_symlink("g", "f"); },
         FileFault::none, new_bytes, "g"},
        {"a chain of links into a directory",
         [] {
             fs::create_directory("d");
             write_file("d/g", old_bytes);
             fs::create_symlink("g", "d/h");
             fs::create_symlink("d/h", "f");
         },
         FileFault::none, new_bytes, "d/g"},
        {"a link to nowhere, whose file is made", [] { fs::create_symlink("g", "f"); }, FileFault::none, new_bytes,
         "g"},
        {"a link to itself", [] { fs::create_symlink("f", "f"); }, FileFault::cannot_open, {}, nullptr},
        {"a named pipe", [] { mkfifo("f", 0644); }, FileFault::not_a_file, {}, nullptr},
        {"a directory", [] { fs::create_directory("f"); }, FileFault::not_a_file, {}, nullptr},
        {"a read-only file", [] { write_file("f", old_bytes); chmod("f", 0444); }, FileFault::read_only, old_bytes,
         "f"},
        {"a file of mode 000", [] { write_file("f", old_bytes); chmod("f", 0); }, FileFault::read_only, old_bytes,
         "f"},
        {"a file in a read-only directory",
         [] {
             fs::create_directory("d");
             write_file("d/g", old_bytes);
             chmod("d", 0555);
             fs::create_symlink("d/g", "f");
         },
         FileFault::read_only, old_bytes, "d/g"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        c.make();
        const FileResult result = replace_file("f", new_bytes);
        EXPECT_EQ(result.fault, c.fault) << result.reason;
        if (c.holder != nullptr) {
            EXPECT_EQ(read_file(c.holder), c.after);
            if (std::string(c.holder) != "f") {
                EXPECT_TRUE(fs::is_symlink("f"));
            }
        }
        // No temporary file is left beside either file.
        if (fs::is_directory("d")) chmod("d", 0755);
        for (const char* directory : {".", "d"}) {
            if (!fs::is_directory(directory)) continue;
            for (const std::string& name : names_in(directory)) EXPECT_FALSE(name.starts_with(".")) << name;
        }
    }
}

TEST(Files, AReplacedFileKeepsItsMode) {
    TempGameDir dir;
    write_file("f", old_bytes);
    chmod("f", 0640);
    ASSERT_TRUE(replace_file("f", new_bytes).ok());
    struct stat info {};
    ASSERT_EQ(stat("f", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    ASSERT_TRUE(replace_file("g", new_bytes).ok());
    ASSERT_EQ(stat("g", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(Files, AFullDiskLeavesTheOldFileAndNoTemporary) {
    TempGameDir dir;
    write_file("f", old_bytes);
    const int status = write_in_limited_child("f", 4096, false);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail as on a full disk";
    EXPECT_EQ(read_file("f"), old_bytes);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw"}));
}

TEST(Files, AWriterKilledBeforeTheRenameLeavesTheOldFileAndTheNextWriteClearsUp) {
    TempGameDir dir;
    write_file("f", old_bytes);
    const int status = write_in_limited_child("f", 4096, true);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed while writing";
    EXPECT_EQ(read_file("f"), old_bytes);
    std::set<std::string> left = names_in(".");
    ASSERT_EQ(left.size(), 6u) << "the killed writer left no temporary file";
    // Another writer's temporary file, which it is still writing, stays.
    write_file(".f.tmp-" + std::to_string(getppid()) + "-abcdef", {});
    // So do files that only look alike.
    write_file(".f.tmp-notapid-abcdef", {});
    ASSERT_TRUE(replace_file("f", new_bytes).ok());
    EXPECT_EQ(read_file("f"), new_bytes);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw", ".f.tmp-notapid-abcdef",
                                                    ".f.tmp-" + std::to_string(getppid()) + "-abcdef"}));
}

TEST(Files, WritersAtOnceLeaveOneWholeFile) {
    TempGameDir dir;
    constexpr int writers = 4;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            const std::vector<uint8_t> mine(100000, static_cast<uint8_t>('a' + w));
            for (int round = 0; round < 20; ++round) {
                if (!replace_file("f", mine).ok()) _exit(1);
            }
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<uint8_t> last = read_file("f");
    ASSERT_EQ(last.size(), 100000u);
    EXPECT_EQ(std::count(last.begin(), last.end(), last[0]), 100000);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw"}));
}

TEST(Files, WritesInPlaceOnlyIntoAnExistingRegularFile) {
    const std::vector<uint8_t> one = {1};
    struct Case {
        const char* name;
        std::function<void()> make;
        FileFault fault;
    };
    const std::vector<Case> cases = {
        {"nothing, which is not made", [] {}, FileFault::missing},
        {"a named pipe nobody reads", [] { mkfifo("f", 0644); }, FileFault::not_a_file},
        {"a directory", [] { fs::create_directory("f"); }, FileFault::not_a_file},
        {"a read-only file", [] { write_file("f", old_bytes); chmod("f", 0444); }, FileFault::read_only},
        {"/dev/null", [] { fs::create_symlink("/dev/null", "f"); }, FileFault::not_a_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        c.make();
        EXPECT_EQ(write_file_at("f", 5, one).fault, c.fault);
        if (c.fault == FileFault::missing) {
            EXPECT_FALSE(fs::exists("f"));
        }
        if (c.fault == FileFault::read_only) {
            EXPECT_EQ(read_file("f"), old_bytes);
        }
    }
    TempGameDir dir;
    write_file("f", {0, 1, 2, 3, 4});
    ASSERT_TRUE(write_file_at("f", 5, one).ok());
    EXPECT_EQ(read_file("f"), (std::vector<uint8_t>{0, 1, 2, 3, 4, 1}));
    write_file("f", old_bytes);
    ASSERT_TRUE(write_file_at("f", 5, one).ok());
    std::vector<uint8_t> expected = old_bytes;
    expected[5] = 1;
    EXPECT_EQ(read_file("f"), expected);
}
