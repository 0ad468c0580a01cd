// Reading input that may fail: named files that are no regular files, and a
// stream whose reads fail (as a folder given as standard input does). Such
// input ends reading with a reason; nothing throws.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ios>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include "core/input_file.h"
#include "core/line_reader.h"

namespace setcalc {
namespace {

namespace fs = std::filesystem;

// Gives `text`, then fails every read the way a file stream buffer does.
class FailingBuffer : public std::streambuf {
public:
    // The whole text is the get area from the start, so underflow is called only once the text is
    // used up.
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    // Throws as a file stream buffer does when reading a folder fails: an ios_base::failure
    // carrying EISDIR. Each attempt is counted.
    int_type underflow() override {
        ++failedReads;
        throw std::ios_base::failure("underflow error reading the file",
                                     std::error_code(EISDIR, std::generic_category()));
    }

public:
    int failedReads = 0;

private:
    std::string text_;
};

// "second" has no newline, so reading on past it reaches underflow. The read that fails gives End
// with an empty line, and readError holds the text for EISDIR.
TEST(LineReaderFailure, AReadErrorEndsTheInputForGood) {
    FailingBuffer buffer("first\nsecond");
    std::istream in(&buffer);
    LineReader reader(in);
    std::string line;
    ASSERT_EQ(reader.read(line, 254), LineStatus::Ok);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(reader.readError(), "");
    EXPECT_EQ(reader.read(line, 254), LineStatus::End);
    EXPECT_EQ(line, "");  // the part before the failure is not a line
    EXPECT_EQ(reader.readError(), "Is a directory");
    EXPECT_EQ(reader.read(line, 254), LineStatus::End);
    EXPECT_EQ(buffer.failedReads, 1);  // later reads do not try again
}

// Opening "/" as a stream succeeds here, and only the first read fails, with EISDIR.
TEST(LineReaderFailure, AStandardInputThatIsAFolderEndsAtOnce) {
    std::ifstream folder("/", std::ios::binary);
    ASSERT_TRUE(folder.is_open());
    LineReader reader(folder);
    std::string line;
    EXPECT_EQ(reader.read(line, 254), LineStatus::End);
    EXPECT_EQ(reader.readError(), "Is a directory");
}

// A fresh, randomly named folder under the system temporary directory, removed with its contents
// at the end without throwing.
class TemporaryFolder {
public:
    TemporaryFolder() {
        path_ = fs::temp_directory_path() / ("setcalc_input_file_" + std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(InputFile, ReadsARegularFile) {
    TemporaryFolder folder;
    const fs::path path = folder.path() / "data.csv";
    std::string text;
    // 30000 lines come to a few hundred kilobytes, so the content must be put together across many
    // reads.
    for (int i = 0; i < 30000; ++i) text += "row " + std::to_string(i) + "\n";  // beyond one buffer
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // read.
    std::ofstream(path, std::ios::binary) << text;
    std::string reason;
    const std::optional<std::string> content = readWholeFile(path.string(), reason);
    ASSERT_TRUE(content.has_value()) << reason;
    EXPECT_EQ(*content, text);
}

struct RefusedCase {
    const char* name;
    const char* path;  // relative to the test's folder when it does not start with /
    const char* reason;
};

class InputFileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(InputFileRefused, SaysWhyAndReadsNothing) {
    TemporaryFolder folder;
    fs::create_directories(folder.path() / "sub");
    // Paths starting with '/' are used as they are; others are placed inside the test's folder.
    const std::string path = GetParam().path[0] == '/' ? GetParam().path : (folder.path() / GetParam().path).string();
    InputFile file;
    std::string reason;
    EXPECT_FALSE(file.open(path, reason));
    EXPECT_EQ(reason, GetParam().reason);
    // After a refused open the buffer gives end of input at once, not stale or partial data.
    EXPECT_EQ(file.sgetc(), std::char_traits<char>::eof());
    EXPECT_FALSE(readWholeFile(path, reason).has_value());
}

// /dev/zero would never end and /dev/null is empty; both are refused for their file type, not
// read.
INSTANTIATE_TEST_SUITE_P(Paths, InputFileRefused,
                         ::testing::Values(RefusedCase{"Folder", "sub", "Is a directory"},
                                           RefusedCase{"Missing", "none.csv", "No such file or directory"},
                                           RefusedCase{"EndlessDevice", "/dev/zero", "not a regular file"},
                                           RefusedCase{"EmptyDevice", "/dev/null", "not a regular file"}),
                         [](const ::testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.name); });

TEST(InputFile, APipeIsRefusedWithoutWaitingForAWriter) {
    TemporaryFolder folder;
    const fs::path pipe = folder.path() / "pipe";
    // Opening a FIFO for reading normally blocks until a writer opens it, and this test has no
    // writer, so an open that waited would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    InputFile file;
    std::string reason;
    EXPECT_FALSE(file.open(pipe.string(), reason));
    EXPECT_EQ(reason, "not a regular file");
}

}  // namespace
}  // namespace setcalc
