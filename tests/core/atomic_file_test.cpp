// The all-or-nothing file writer: what it writes, and that every failure part
// way (made by a failing system call) leaves the target as it was, removes the
// temporary file and says why.
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace setcalc {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temporary directory, named with a random number so separate runs
// are unlikely to share it. It is removed with its contents when the test ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        path_ = fs::temp_directory_path() / ("setcalc_atomic_file_" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The error_code overload of remove_all does not throw, so a failed cleanup cannot escape
        // from the destructor.
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    // Names of the entries, sorted, so that a left-over temporary file shows.
    std::string entries() const {
        // Entries are sorted and each is followed by a blank, so one file named out.csv gives
        // "out.csv ".
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const std::string& name : names) joined += name + " ";
        return joined;
    }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ContentProducer lines(int count) {
    return [count](std::ostream& out) {
        for (int i = 0; i < count; ++i) out << "line " << i << "\n";
    };
}

std::string expectedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
}

// The real calls, except the one a test makes fail.
class FailingCalls : public FileSystemCalls {
public:
    // Picks the one call that fails. WriteAfter first lets bytesBeforeFailure bytes through and
    // then fails; Nothing passes every call to the real one.
    enum class Fail { Nothing, Create, WriteAfter, Sync, Close, Rename };

    FailingCalls(Fail fail, int error, std::size_t bytesBeforeFailure = 0)
        : fail_(fail), error_(error), budget_(bytesBeforeFailure) {}

    int createNew(const std::string& path, mode_t mode) override {
        if (fail_ == Fail::Create) return failWith(-1);
        return FileSystemCalls::createNew(path, mode);
    }
    // With a budget of 100000 bytes, a larger write is cut to 100000 bytes and returns that short
    // count. The next call finds the budget at 0 and fails with the chosen error.
    ssize_t write(int fd, const char* data, std::size_t size) override {
        if (fail_ != Fail::WriteAfter) return FileSystemCalls::write(fd, data, size);
        if (budget_ == 0) return failWith(-1);
        // A short write first, as a filling disk gives: the writer must go on.
        const std::size_t now = std::min(size, budget_);
        budget_ -= now;
        return FileSystemCalls::write(fd, data, now);
    }
    int sync(int fd) override { return fail_ == Fail::Sync ? failWith(-1) : FileSystemCalls::sync(fd); }
    // The real close runs first, so the descriptor is released even when the test then reports
    // failure, as a close that loses buffered data would.
    int close(int fd) override {
        const int status = FileSystemCalls::close(fd);
        return fail_ == Fail::Close ? failWith(-1) : status;
    }
    int rename(const std::string& from, const std::string& to) override {
        return fail_ == Fail::Rename ? failWith(-1) : FileSystemCalls::rename(from, to);
    }

private:
    // Sets errno to the chosen error, because the test expects that error's text (e.g. "Permission
    // denied" for EACCES) in the writer's message.
    int failWith(int result) {
        errno = error_;
        return result;
    }

    Fail fail_;
    int error_;
    // Bytes still allowed before WriteAfter starts failing; used by no other mode.
    std::size_t budget_;
};

// The first call creates the file and the second replaces it. The entries check shows that no
// temporary file stays beside the target.
TEST(AtomicFile, WritesANewFileAndReplacesAnOldOne) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "out.csv";
    ASSERT_TRUE(writeFileAtomically(target.string(), lines(3)).ok);
    EXPECT_EQ(readFile(target), expectedLines(3));
    // Much more than the writer buffers at once.
    const WriteResult again = writeFileAtomically(target.string(), lines(20000));
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_EQ(readFile(target), expectedLines(20000));
    EXPECT_EQ(folder.entries(), "out.csv ");
}

TEST(AtomicFile, EmptyContentGivesAnEmptyFile) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "empty.txt";
    writeFile(target, "old");
    // A producer that writes nothing still replaces "old" with an empty file, not leaving the old
    // content.
    ASSERT_TRUE(writeFileAtomically(target.string(), [](std::ostream&) {}).ok);
    EXPECT_EQ(readFile(target), "");
}

struct FailureCase {
    const char* name;
    FailingCalls::Fail fail;
    int error;
    std::size_t bytesBeforeFailure;
    // Text that must occur somewhere in the error message.
    const char* reason;
};

class AtomicFileFailure : public ::testing::TestWithParam<FailureCase> {};

// 20000 lines come to roughly 200 KB, so the 70000- and 100000-byte budgets run out part way
// through the content. The target starts with known content so that any change to it shows.
TEST_P(AtomicFileFailure, LeavesTheTargetAndNoTemporaryFile) {
    const FailureCase& c = GetParam();
    TemporaryFolder folder;
    const fs::path target = folder.path() / "table.csv";
    writeFile(target, "the old table\n");
    FailingCalls calls(c.fail, c.error, c.bytesBeforeFailure);
    const WriteResult result = writeFileAtomically(target.string(), lines(20000), calls);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(static_cast<bool>(result));
    // Every failure message names the target in quotes, whichever call failed.
    EXPECT_NE(result.error.find("cannot write \"" + target.string() + "\""), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(readFile(target), "the old table\n");
    EXPECT_EQ(folder.entries(), "table.csv ");
}

// The reasons are the system's standard error texts. "quota" and "cross-device" are parts of the
// EDQUOT and EXDEV messages, the rename failure a move across file systems gives.
INSTANTIATE_TEST_SUITE_P(
    Calls, AtomicFileFailure,
    ::testing::Values(
        FailureCase{"CreateRefused", FailingCalls::Fail::Create, EACCES, 0, "Permission denied"},
        FailureCase{"DiskFullAtOnce", FailingCalls::Fail::WriteAfter, ENOSPC, 0, "No space left on device"},
        // Fails after 100,000 bytes: most of the content is written by then.
        FailureCase{"DiskFullPartWay", FailingCalls::Fail::WriteAfter, ENOSPC, 100000, "No space left on device"},
        FailureCase{"WriteError", FailingCalls::Fail::WriteAfter, EIO, 70000, "Input/output error"},
        FailureCase{"SyncFails", FailingCalls::Fail::Sync, EIO, 0, "Input/output error"},
        FailureCase{"CloseReportsLostData", FailingCalls::Fail::Close, EDQUOT, 0, "quota"},
        FailureCase{"RenameFails", FailingCalls::Fail::Rename, EXDEV, 0, "cross-device"}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// A folder, a device, a path in a missing folder and the empty path are all refused. Afterwards
// the folder holds only "sub", still a directory, so nothing was created or replaced.
TEST(AtomicFile, RefusesWhatIsNoRegularFile) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "sub");
    const WriteResult toFolder = writeFileAtomically((folder.path() / "sub").string(), lines(1));
    EXPECT_FALSE(toFolder.ok);
    EXPECT_NE(toFolder.error.find("Is a directory"), std::string::npos) << toFolder.error;
    const WriteResult toDevice = writeFileAtomically("/dev/null", lines(1));
    EXPECT_FALSE(toDevice.ok);
    EXPECT_NE(toDevice.error.find("not a regular file"), std::string::npos) << toDevice.error;
    const WriteResult noFolder = writeFileAtomically((folder.path() / "none" / "x.csv").string(), lines(1));
    EXPECT_FALSE(noFolder.ok);
    EXPECT_NE(noFolder.error.find("No such file or directory"), std::string::npos) << noFolder.error;
    EXPECT_FALSE(writeFileAtomically("", lines(1)).ok);
    EXPECT_EQ(folder.entries(), "sub ");
    EXPECT_TRUE(fs::is_directory(folder.path() / "sub"));
}

// The exception reaches the caller with its own type. The half-written temporary file is removed
// and the target keeps "kept\n".
TEST(AtomicFile, AnExceptionFromTheProducerRemovesTheTemporaryFile) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "t.csv";
    writeFile(target, "kept\n");
    EXPECT_THROW(writeFileAtomically(target.string(),
                                     [](std::ostream& out) {
                                         out << "half";
                                         throw std::runtime_error("stop");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(readFile(target), "kept\n");
    EXPECT_EQ(folder.entries(), "t.csv ");
}

// Writing through the link replaces the file it points to, while the link stays a link. The new
// file keeps mode 0640; masking with 07777 drops the file type bits from st_mode.
TEST(AtomicFile, KeepsPermissionsAndWritesThroughALink) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "data.csv";
    writeFile(target, "old\n");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const fs::path link = folder.path() / "link.csv";
    fs::create_symlink(target, link);
    ASSERT_TRUE(writeFileAtomically(link.string(), lines(2)).ok);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), expectedLines(2));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.entries(), "data.csv link.csv ");
}

}  // namespace
}  // namespace setcalc
