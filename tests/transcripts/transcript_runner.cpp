// Runs one transcript through the real setcalc binary and compares what it
// writes, byte for byte. A transcript file holds sections, each opened by a
// line "=== NAME" (lines before the first section are comments):
//   input             standard input of the session
//   script            the dialog script, passed with --script
//   stdout            expected standard output (exact)
//   stderr            expected standard error (exact)
//   stderr-contains   lines that must each occur in standard error
//   status            expected exit status (default 0)
//   given NAME        a file created in the working directory before the run
//   file NAME         expected content of a file after the run
//   no-file NAME      a file that must not exist after the run
// Every section's text is its lines, each ended by a line feed. A section
// named with the suffix "-noeol" drops the last line feed.
//
// Arguments after the transcript go to setcalc before "--script" (the Qt runs
// pass "--toolkit=qt"); Qt's own log lines ("qt: ...") are then left out of
// standard error before it is compared. Without them setcalc runs with
// "--toolkit=headless".
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Section {
    std::string name;
    std::string argument;
    std::string text;
};

std::vector<Section> parse(const std::string& content) {
    std::vector<Section> sections;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            Section section;
            std::string header = line.substr(4);
            const std::size_t blank = header.find(' ');
            section.name = header.substr(0, blank);
            if (blank != std::string::npos) section.argument = header.substr(blank + 1);
            sections.push_back(section);
        } else if (!sections.empty()) {
            sections.back().text += line + "\n";
        }
    }
    for (Section& section : sections) {
        const std::string suffix = "-noeol";
        if (section.name.size() > suffix.size() &&
            section.name.compare(section.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            section.name.resize(section.name.size() - suffix.size());
            if (!section.text.empty()) section.text.pop_back();
        }
    }
    return sections;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Shows where two texts first differ.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
        if (expected[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
        ++i;
    }
    auto lineAt = [&](const std::string& text) {
        if (lineStart >= text.size()) return std::string("<end>");
        const std::size_t end = text.find('\n', lineStart);
        return "\"" + text.substr(lineStart, end == std::string::npos ? std::string::npos : end - lineStart) + "\"";
    };
    std::ostringstream out;
    out << "first difference at line " << line << ", column " << (i - lineStart + 1)
        << "\n  expected: " << lineAt(expected) << "\n  actual:   " << lineAt(actual);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: transcript_runner SETCALC TRANSCRIPT [SETCALC-ARGS...]\n";
        return 2;
    }
    std::vector<std::string> extra(argv + 3, argv + argc);
    // Without a backend named, the headless one: a display in the test's
    // environment must not open windows that nobody answers.
    std::vector<std::string> backend = extra.empty() ? std::vector<std::string>{"--toolkit=headless"} : extra;
    const fs::path binary = fs::absolute(argv[1]);
    const fs::path transcript = fs::absolute(argv[2]);
    const std::vector<Section> sections = parse(readFile(transcript));

    char pattern[] = "/tmp/setcalc-transcript-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path dir = pattern;
    std::string input;
    bool hasScript = false;
    for (const Section& section : sections) {
        if (section.name == "input") input += section.text;
        if (section.name == "script") {
            writeFile(dir / ".script", section.text);
            hasScript = true;
        }
        if (section.name == "given") {
            fs::create_directories((dir / section.argument).parent_path());
            writeFile(dir / section.argument, section.text);
        }
    }
    writeFile(dir / ".stdin", input);

    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        if (chdir(dir.c_str()) != 0 || !std::freopen(".stdin", "rb", stdin) || !std::freopen(".stdout", "wb", stdout) ||
            !std::freopen(".stderr", "wb", stderr)) {
            _exit(126);
        }
        std::vector<const char*> args{binary.c_str()};
        for (const std::string& arg : backend) args.push_back(arg.c_str());
        if (hasScript) {
            args.push_back("--script");
            args.push_back(".script");
        }
        args.push_back(nullptr);
        execv(binary.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    const int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);

    const std::string out = readFile(dir / ".stdout");
    std::string err = readFile(dir / ".stderr");
    if (!extra.empty()) {
        std::istringstream lines(err);
        std::string line;
        std::string kept;
        while (std::getline(lines, line)) {
            if (line.rfind("qt: ", 0) != 0) kept += line + "\n";
        }
        err = kept;
    }
    int failures = 0;
    auto fail = [&](const std::string& what) {
        ++failures;
        std::cerr << transcript.filename().string() << ": " << what << "\n";
    };
    int expectedStatus = 0;
    for (const Section& section : sections) {
        if (section.name == "stdout" && section.text != out) {
            fail("standard output differs; " + firstDifference(section.text, out) + "\n--- actual output ---\n" + out);
        } else if (section.name == "stderr" && section.text != err) {
            fail("standard error differs; " + firstDifference(section.text, err) + "\n--- actual ---\n" + err);
        } else if (section.name == "stderr-contains") {
            std::istringstream lines(section.text);
            std::string line;
            while (std::getline(lines, line)) {
                if (!line.empty() && err.find(line) == std::string::npos)
                    fail("standard error lacks \"" + line + "\"\n--- actual ---\n" + err);
            }
        } else if (section.name == "status") {
            expectedStatus = std::atoi(section.text.c_str());
        } else if (section.name == "file") {
            const fs::path path = dir / section.argument;
            if (!fs::exists(path)) {
                fail("file " + section.argument + " was not written");
            } else if (const std::string actual = readFile(path); actual != section.text) {
                fail("file " + section.argument + " differs; " + firstDifference(section.text, actual));
            }
        } else if (section.name == "no-file" && fs::exists(dir / section.argument)) {
            fail("file " + section.argument + " should not exist");
        }
    }
    if (status != expectedStatus) {
        fail("exit status " + std::to_string(status) + ", expected " + std::to_string(expectedStatus) +
             "\n--- stderr ---\n" + err);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return failures == 0 ? 0 : 1;
}
