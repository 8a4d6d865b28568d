// The file layer over real files: what stands in a file's place, links,
// permissions, a full disk, a file another program holds, a writer killed
// part-way and writers at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <thread>

#include "files/files.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace fs = std::filesystem;

namespace {

const std::vector<uint8_t> old_bytes = {'o', 'l', 'd', 0, 1, 2, 3, 4, 5, 6};
const std::vector<uint8_t> new_bytes = {'n', 'e', 'w', 9, 9};

// The names in the directory other than the ones a case made.
std::set<std::string> names_in(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

constexpr size_t write_limit = 4096;

// Writers of "f" in a second process whose writes stop past the limit: one
// that fails as on a full disk, one the system kills in the middle of writing.
int write_past_the_limit(bool killed) {
    FileSizeLimit limit(write_limit, killed);
    const std::vector<uint8_t> large(write_limit * 4, 'x');
    return replace_file("f", large).fault == FileFault::cannot_write ? 0 : 1;
}
const ChildRole full_disk_writer("full_disk_writer", [](const std::string&) { return write_past_the_limit(false); });
const ChildRole killed_writer("killed_writer", [](const std::string&) { return write_past_the_limit(true); });

// A writer whose process ends with its temporary file left, as the file
// layer names it, without the rename: what a killed writer leaves behind.
const ChildRole ended_writer("ended_writer", [](const std::string&) {
    write_file(".f.tmp-" + std::to_string(current_process_id()) + "-abcdef", {'x'});
    return 0;
});

// Replaces "f" with 100000 copies of the letter given, twenty times.
const ChildRole busy_writer("busy_writer", [](const std::string& letter) {
    const std::vector<uint8_t> mine(100000, static_cast<uint8_t>(letter.at(0)));
    for (int round = 0; round < 20; ++round) {
        if (!replace_file("f", mine).ok()) return 1;
    }
    return 0;
});

// Holds "f" for itself alone until "release" is made, having made "held"
// once it holds it.
const ChildRole file_holder("hold_file", [](const std::string&) {
    const ExclusiveOpen open("f");
    if (!open.held()) return 1;
    write_file("held", {});
    for (int waited = 0; !fs::exists("release"); ++waited) {
        if (waited == 60000) return 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
});

// The path a case made, or "" when this system cannot make it (a link
// under Wine, a pipe at a file's path on Windows): that case is left out.
std::string made(bool possible) { return possible ? "f" : ""; }

bool left_out(const std::string& path, const char* name) {
    if (!path.empty()) return false;
    std::cout << "(not on this system: " << name << ")\n";
    return true;
}

struct ReadCase {
    const char* name;
    std::function<std::string()> make;  // makes the file in the current directory, gives its path
    FileFault fault;
};

}  // namespace

TEST(Files, ReadsOnlyRegularFilesWithinTheLimit) {
    // Only a POSIX user other than root is kept from reading a file.
    const bool unreadable = files_have_modes() && !running_as_root();
    const std::vector<ReadCase> cases = {
        {"a plain file", [] { write_file("f", old_bytes); return "f"; }, FileFault::none},
        {"a file of exactly the limit", [] { write_file("f", std::vector<uint8_t>(16, 7)); return "f"; },
         FileFault::none},
        {"an empty file", [] { write_file("f", {}); return "f"; }, FileFault::none},
        {"one byte past the limit", [] { write_file("f", std::vector<uint8_t>(17, 7)); return "f"; },
         FileFault::too_large},
        {"a sparse file of 2 GB", [] { write_file("f", {}); fs::resize_file("f", 2ull << 30); return "f"; },
         FileFault::too_large},
        {"nothing", [] { return "f"; }, FileFault::missing},
        {"a named pipe", [] { return make_named_pipe("f"); }, FileFault::not_a_file},
        {"a device", [] { return device_path(); }, FileFault::not_a_file},
        {"a directory", [] { fs::create_directory("f"); return "f"; }, FileFault::not_a_file},
        {"a link to a file", [] { write_file("g", old_bytes); return made(make_symlink("g", "f")); }, FileFault::none},
        {"a link to nowhere", [] { return made(make_symlink("nowhere", "f")); }, FileFault::missing},
        {"a link to itself", [] { return made(make_symlink("f", "f")); }, FileFault::cannot_open},
        {"a file of mode 000", [] { write_file("f", old_bytes); set_file_mode("f", 0); return "f"; },
         unreadable ? FileFault::cannot_open : FileFault::none},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        const std::string path = c.make();
        if (left_out(path, c.name)) continue;
        std::vector<uint8_t> bytes = {1};
        const FileResult result = read_file_limited(path, 16, bytes);
        EXPECT_EQ(result.fault, c.fault) << result.reason;
        EXPECT_EQ(result.ok(), result.reason.empty());
        if (result.ok()) {
            EXPECT_EQ(bytes, read_file(path));
        } else {
            EXPECT_TRUE(bytes.empty());
        }
    }
}

namespace {

struct ReplaceCase {
    const char* name;
    std::function<std::string()> make;  // makes the file in the current directory, gives its path
    FileFault fault;
    // What "f" reads afterwards, and the file that holds it when "f" is a link.
    std::vector<uint8_t> after;
    const char* holder;
};

}  // namespace

TEST(Files, ReplacesTheFileOrLeavesItAsItWas) {
    const std::vector<ReplaceCase> cases = {
        {"a plain file", [] { write_file("f", old_bytes); return "f"; }, FileFault::none, new_bytes, "f"},
        {"no file", [] { return "f"; }, FileFault::none, new_bytes, "f"},
        {"a link to a file, which stays a link",
         [] {
             write_file("g", old_bytes);
             return made(make_symlink("g", "f"));
         },
         FileFault::none, new_bytes, "g"},
        {"a chain of links into a directory",
         [] {
             fs::create_directory("d");
             write_file("d/g", old_bytes);
             return made(make_symlink("g", "d/h") && make_symlink("d/h", "f"));
         },
         FileFault::none, new_bytes, "d/g"},
        {"a link to nowhere, whose file is made", [] { return made(make_symlink("g", "f")); }, FileFault::none,
         new_bytes, "g"},
        {"a link to itself", [] { return made(make_symlink("f", "f")); }, FileFault::cannot_open, {}, nullptr},
        {"a named pipe", [] { return make_named_pipe("f"); }, FileFault::not_a_file, {}, nullptr},
        {"a device", [] { return device_path(); }, FileFault::not_a_file, {}, nullptr},
        {"a directory", [] { fs::create_directory("f"); return "f"; }, FileFault::not_a_file, {}, nullptr},
        {"a read-only file", [] { write_file("f", old_bytes); set_file_mode("f", 0444); return "f"; },
         FileFault::read_only, old_bytes, "f"},
        {"a file of mode 000", [] { write_file("f", old_bytes); set_file_mode("f", 0); return "f"; },
         FileFault::read_only, old_bytes, "f"},
        // A folder's read-only attribute on Windows stops no writes in it.
        {"a file in a read-only directory",
         [] {
             fs::create_directory("d");
             write_file("d/g", old_bytes);
             set_file_mode("d", 0555);
             return made(files_have_modes() && make_symlink("d/g", "f"));
         },
         FileFault::read_only, old_bytes, "d/g"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        const std::string path = c.make();
        if (left_out(path, c.name)) continue;
        const FileResult result = replace_file(path, new_bytes);
        EXPECT_EQ(result.fault, c.fault) << result.reason;
        if (c.holder != nullptr) {
            EXPECT_EQ(read_file(c.holder), c.after);
            if (std::string(c.holder) != "f") {
                EXPECT_TRUE(fs::is_symlink("f"));
            }
        }
        // No temporary file is left beside either file.
        if (fs::is_directory("d")) set_file_mode("d", 0755);
        for (const char* directory : {".", "d"}) {
            if (!fs::is_directory(directory)) continue;
            for (const std::string& name : names_in(directory)) EXPECT_FALSE(name.starts_with(".")) << name;
        }
    }
}

TEST(Files, AReplacedFileKeepsItsMode) {
    if (!files_have_modes()) GTEST_SKIP() << "Windows files have no mode to keep";
    TempGameDir dir;
    write_file("f", old_bytes);
    set_file_mode("f", 0640);
    ASSERT_TRUE(replace_file("f", new_bytes).ok());
    EXPECT_EQ(fs::status("f").permissions(), fs::perms(0640));
    ASSERT_TRUE(replace_file("g", new_bytes).ok());
    EXPECT_EQ(fs::status("g").permissions(), fs::perms(0644));
}

TEST(Files, AFullDiskLeavesTheOldFileAndNoTemporary) {
    if (!FileSizeLimit::exists()) GTEST_SKIP() << "Windows has no limit that makes a write fail as on a full disk";
    TempGameDir dir;
    write_file("f", old_bytes);
    ASSERT_EQ(Child(full_disk_writer, "").wait(), 0) << "the write did not fail as on a full disk";
    EXPECT_EQ(read_file("f"), old_bytes);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw"}));
}

TEST(Files, AWriterKilledBeforeTheRenameLeavesTheOldFileAndTheNextWriteClearsUp) {
    TempGameDir dir;
    write_file("f", old_bytes);
    if (FileSizeLimit::exists()) {
        ASSERT_EQ(Child(killed_writer, "").wait(), -1) << "the writer was not killed while writing";
    } else {
        // Windows kills no writer at a size: the temporary is left as a killed one leaves it.
        ASSERT_EQ(Child(ended_writer, "").wait(), 0);
    }
    EXPECT_EQ(read_file("f"), old_bytes);
    std::set<std::string> left = names_in(".");
    ASSERT_EQ(left.size(), 6u) << "the killed writer left no temporary file";
    // Another writer's temporary file, which it is still writing, stays.
    const std::string living = ".f.tmp-" + std::to_string(current_process_id()) + "-abcdef";
    write_file(living, {});
    // So do files that only look alike.
    write_file(".f.tmp-notapid-abcdef", {});
    ASSERT_TRUE(replace_file("f", new_bytes).ok());
    EXPECT_EQ(read_file("f"), new_bytes);
    EXPECT_EQ(names_in("."),
              (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw", ".f.tmp-notapid-abcdef", living}));
}

TEST(Files, WritersAtOnceLeaveOneWholeFile) {
    TempGameDir dir;
    {
        std::vector<std::unique_ptr<Child>> writers;
        for (const char* letter : {"a", "b", "c", "d"}) {
            writers.push_back(std::make_unique<Child>(busy_writer, letter));
            ASSERT_TRUE(writers.back()->started());
        }
        for (const auto& writer : writers) EXPECT_EQ(writer->wait(), 0);
    }
    const std::vector<uint8_t> last = read_file("f");
    ASSERT_EQ(last.size(), 100000u);
    EXPECT_EQ(std::count(last.begin(), last.end(), last[0]), 100000);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw"}));
}

TEST(Files, AFileAnotherProgramHoldsIsRefusedAndLeftAsItWas) {
    if (!ExclusiveOpen::exists()) GTEST_SKIP() << "POSIX has no open that keeps other programs from a file";
    TempGameDir dir;
    write_file("f", old_bytes);
    Child holder(file_holder, "");
    ASSERT_TRUE(holder.started());
    for (int waited = 0; !fs::exists("held"); ++waited) {
        ASSERT_LT(waited, 60000) << "the other program never held the file";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(read_file_limited("f", 64, bytes).fault, FileFault::cannot_open);
    EXPECT_EQ(replace_file("f", new_bytes).fault, FileFault::cannot_write);
    EXPECT_EQ(write_file_at("f", 0, new_bytes).fault, FileFault::cannot_open);
    write_file("release", {});
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(read_file("f"), old_bytes);
    EXPECT_EQ(names_in("."), (std::set<std::string>{"dat", "f", "gxm", "gxp", "gxw", "held", "release"}));
    // Let go of, it takes the write.
    EXPECT_TRUE(replace_file("f", new_bytes).ok());
}

TEST(Files, WritesInPlaceOnlyIntoAnExistingRegularFile) {
    const std::vector<uint8_t> one = {1};
    struct Case {
        const char* name;
        std::function<std::string()> make;
        FileFault fault;
    };
    const std::vector<Case> cases = {
        {"nothing, which is not made", [] { return "f"; }, FileFault::missing},
        {"a named pipe nobody reads", [] { return make_named_pipe("f"); }, FileFault::not_a_file},
        {"a directory", [] { fs::create_directory("f"); return "f"; }, FileFault::not_a_file},
        {"a read-only file", [] { write_file("f", old_bytes); set_file_mode("f", 0444); return "f"; },
         FileFault::read_only},
        {"a device", [] { return device_path(); }, FileFault::not_a_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempGameDir dir;
        EXPECT_EQ(write_file_at(c.make(), 5, one).fault, c.fault);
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
