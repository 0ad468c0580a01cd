// The command loop when its input fails: a read error (a folder given as
// standard input) ends the session like the end of input, with one line on
// the diagnostics stream, also in the middle of a "READTK" block.
#include "engine/engine_app.h"

#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <string>
#include <system_error>

#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

// Gives `text`, then fails every read the way a file stream buffer does.
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override {
        throw std::ios_base::failure("underflow error reading the file",
                                     std::error_code(EISDIR, std::generic_category()));
    }

private:
    std::string text_;
};

struct Session {
    std::string out;
    std::string diagnostics;
    bool inputFailed = false;
};

Session runOn(const std::string& textBeforeFailure) {
    FailingBuffer buffer(textBeforeFailure);
    std::istream in(&buffer);
    std::ostringstream out;
    std::ostringstream diagnostics;
    ui::NoUserToolkit toolkit(diagnostics);
    EngineApp app(in, out, diagnostics, toolkit);
    app.run();
    return {out.str(), diagnostics.str(), app.inputFailed()};
}

TEST(EngineAppInput, AReadErrorEndsTheSessionWithOneLine) {
    const char* const texts[] = {"", "TTABLE\nIV A\n", "TTABLE\nIV A\nDV Y\nREADTK\n1,1\n0,"};
    for (const char* text : texts) {
        const Session session = runOn(text);
        EXPECT_TRUE(session.inputFailed) << text;
        EXPECT_EQ(session.diagnostics, "setcalc: cannot read standard input: Is a directory\n") << text;
    }
}

TEST(EngineAppInput, TheEndOfInputIsNoFailure) {
    std::istringstream in("TTABLE\nquit\n");
    std::ostringstream out;
    std::ostringstream diagnostics;
    ui::NoUserToolkit toolkit(diagnostics);
    EngineApp app(in, out, diagnostics, toolkit);
    app.run();
    EXPECT_FALSE(app.inputFailed());
    EXPECT_EQ(diagnostics.str(), "");
}

}  // namespace
}  // namespace setcalc
