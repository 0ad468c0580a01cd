// setcalc: the analysis engine a front end drives over standard input/output.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

#include "core/plugin_files.h"
#include "engine/engine_app.h"
#include "ui/qt_plugin.h"
#include "ui/script_toolkit.h"
#include "ui/toolkit_choice.h"

namespace {

// Printed to standard output for "-h" or "--help" with status 0, and to standard error after an
// unknown argument with status 2.
const char* const kUsage =
    "usage: setcalc [--toolkit=auto|qt|headless] [--script FILE] [--parent-window ID]\n"
    "\n"
    "Reads commands from standard input, one per line, and writes replies to\n"
    "standard output; diagnostics go to standard error.\n"
    "\n"
    "  --toolkit=auto      (default) the Qt dialogs when a display is set\n"
    "                      (DISPLAY or WAYLAND_DISPLAY), answers and Qt can start\n"
    "                      on it, else the headless backend\n"
    "  --toolkit=qt        the dialogs as Qt windows on the display, from the Qt\n"
    "                      plugin (libsetcalc-qt.so, in ../lib/setcalc)\n"
    "  --toolkit=headless  no windows: dialogs are answered by the script, or\n"
    "                      cancelled without one\n"
    "  --script FILE       answer every dialog from FILE, one user action per line;\n"
    "                      with Qt each action is applied to the visible window\n"
    "  --screenshots DIR   with Qt and a script, save a PNG of every dialog after\n"
    "                      each action in DIR (for review)\n"
    "  --parent-window ID  with Qt, open every dialog over the X window ID of the\n"
    "                      program that drives setcalc (decimal, or hexadecimal\n"
    "                      after 0x): transient for it, centred on it and modal;\n"
    "                      the headless backend ignores it\n"
    "  -h, --help          show this text\n"
    "  --version           show the version\n"
    "\n"
    "The protocol, the command language and the dialog script are described in\n"
    "setcalc(1) (\"man setcalc\"). To analyse a CSV file in one command, use\n"
    "setcalc-analyse(1).\n"
    "\n"
    "Examples:\n"
    "  setcalc --script answers.script < session.txt\n"
    "  setcalc --toolkit=headless < session.txt\n"
    "  setcalc --toolkit=qt --script answers.script --screenshots shots < session.txt\n"
    "  setcalc --parent-window 0x1a00007 < session.txt\n"
    "  setcalc --version\n";

#ifdef SETCALC_QT_PLUGIN
// Feeds resolveToolkitChoice and the check that refuses Qt in a build without the plugin.
constexpr bool kQtBuilt = true;
// The plugin's folder in an installation, relative to the program's.
constexpr const char* kQtPluginInstalled = SETCALC_QT_PLUGIN_INSTALLED;
#else
// With this false, a choice that still resolves to Qt stops at the "built without Qt" check with
// status 2.
constexpr bool kQtBuilt = false;
constexpr const char* kQtPluginInstalled = "";
#endif

// Writes the protocol to a file descriptor of its own, so that nothing a
// library prints on standard output can mix with the replies.
class DescriptorBuffer : public std::streambuf {
public:
    // The whole array is the put area, so bytes reach `fd_` only when it fills (overflow) or on
    // sync, never one write per character.
    explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    // Pushes out what is still buffered; the buffer does not close `fd_`.
    ~DescriptorBuffer() override { sync(); }

protected:
    // Called when the put area is full: it is emptied first, then `c` goes into the fresh area;
    // eof is returned only when that write fails, and an eof argument (a plain flush request)
    // returns a non-eof value.
    int_type overflow(int_type c) override {
        if (sync() != 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    // write may take fewer bytes than asked, so it loops: with 8192 bytes buffered and 5000
    // written, the next call writes the remaining 3192; on failure the put area is left as it is
    // and -1 is returned.
    int sync() override {
        const char* p = pbase();
        while (p < pptr()) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            // An interrupted write is retried rather than reported as a failure.
            if (n < 0 && errno == EINTR) continue;
            // A zero-byte write also counts as failure, so the loop cannot spin forever.
            if (n <= 0) return -1;
            p += n;
        }
        // Only after every byte is out does the put area start again at the front of the array.
        setp(buffer_, buffer_ + sizeof buffer_);
        return 0;
    }

private:
    int fd_;
    char buffer_[8192];
};

}  // namespace

// Exit status: 0 after help, version or a clean run; 1 when the script failed, the protocol could
// not be written or input failed; 2 for a bad argument or a setup failure.
int main(int argc, char** argv) {
    namespace ui = setcalc::ui;
    std::optional<std::string> scriptPath;
    std::string screenshots;
    unsigned long parentWindow = 0;
    ui::ToolkitChoice choice = ui::ToolkitChoice::Auto;
    for (int i = 1; i < argc; ++i) {
        // "--script" or "--screenshots" as the last argument has no value, fails this test and
        // ends in the unknown-argument branch.
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc) {
            screenshots = argv[++i];
        } else if (std::strcmp(argv[i], "--parent-window") == 0 || std::strncmp(argv[i], "--parent-window=", 16) == 0) {
            // Index 15 is just past "--parent-window": '=' in the joined form, the terminating
            // '\0' when the id is the next argument.
            const bool joined = argv[i][15] == '=';
            if (!joined && i + 1 >= argc) {
                std::cerr << "setcalc: --parent-window needs an X window id\n";
                return 2;
            }
            // Joined form: the text after '='; otherwise the next argument is consumed.
            const std::string value = joined ? argv[i] + 16 : argv[++i];
            const std::optional<unsigned long> id = ui::parseWindowId(value);
            if (!id) {
                std::cerr << "setcalc: --parent-window takes an X window id, decimal or hexadecimal after 0x, not \""
                          << value << "\"\n";
                return 2;
            }
            parentWindow = *id;
        } else if (std::strncmp(argv[i], "--toolkit=", 10) == 0 && ui::parseToolkitChoice(argv[i] + 10)) {
            choice = *ui::parseToolkitChoice(argv[i] + 10);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kUsage;
            return 0;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "setcalc Version 1.0\n";
            return 0;
        } else {
            // Any other argument stops the program before a toolkit is chosen.
            std::cerr << "setcalc: unknown argument \"" << argv[i] << "\"\n" << kUsage;
            return 2;
        }
    }

    // Either variable alone counts; getenv's result is passed on as is, null included.
    const bool display = ui::displayAvailable(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    // `choice` is overwritten below; this keeps what was asked for, so an explicit "--toolkit=qt"
    // can be fatal where "auto" falls back.
    const ui::ToolkitChoice requested = choice;
    choice = ui::resolveToolkitChoice(choice, kQtBuilt, display);
    if (choice == ui::ToolkitChoice::Qt && !kQtBuilt) {
        std::cerr << "setcalc: --toolkit=qt: this setcalc was built without Qt\n";
        return 2;
    }
    if (choice == ui::ToolkitChoice::Qt && !display) {
        std::cerr << "setcalc: --toolkit=qt: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n";
        return 2;
    }
    // Qt is loaded only here, when its dialogs are wanted: without them
    // setcalc starts with none of its libraries.
    std::optional<ui::QtPlugin> qt;
    if (choice == ui::ToolkitChoice::Qt) {
        std::string reason;
        // On failure `reason` holds the message printed below.
        qt = ui::QtPlugin::find(ui::qtPluginCandidates(setcalc::runningProgram(), kQtPluginInstalled), reason);
        // A plugin whose platform cannot start is dropped like one that was not found, with
        // `reason` updated.
        if (qt && !qt->platformAvailable(reason)) qt.reset();
        if (!qt) {
            if (requested == ui::ToolkitChoice::Qt) {
                std::cerr << "setcalc: --toolkit=qt: " << reason << "\n";
                return 2;
            }
            // Only "auto" gets here: it carries on headless after a note on standard error.
            std::cerr << "setcalc: " << reason << "; dialogs run without windows\n";
            choice = ui::ToolkitChoice::Headless;
        }
    }

    // The script is read before any toolkit exists; an unreadable file exits with status 2.
    std::optional<ui::ScriptRunner> script;
    if (scriptPath) {
        std::string error;
        const std::optional<std::string> text = ui::ScriptToolkit::readScriptFile(*scriptPath, error);
        if (!text) {
            std::cerr << "setcalc: " << error << "\n";
            return 2;
        }
        script.emplace(*text, std::cerr);
    }

    std::ios::sync_with_stdio(false);
    std::unique_ptr<ui::Toolkit> toolkit;
    std::unique_ptr<DescriptorBuffer> protocolBuffer;
    // Replies start on standard output's own buffer; only the Qt path points them elsewhere.
    std::ostream protocol(std::cout.rdbuf());
    if (qt) {
        // The replies keep the real standard output; descriptor 1 becomes
        // standard error for whatever Qt and its plugins print.
        std::cout.flush();
        // The dup must come before dup2: it keeps the real standard output as `fd`, which dup2
        // would otherwise leave unreachable when it makes descriptor 1 refer to standard error.
        const int fd = ::dup(STDOUT_FILENO);
        if (fd < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
            std::cerr << "setcalc: cannot set standard output aside: " << std::strerror(errno) << "\n";
            return 2;
        }
        protocolBuffer = std::make_unique<DescriptorBuffer>(fd);
        protocol.rdbuf(protocolBuffer.get());
        ui::QtToolkitSettings settings;
        // Null when no "--script" was given.
        settings.script = script ? &*script : nullptr;
        settings.diagnostics = &std::cerr;
        settings.replies = &protocol;
        settings.screenshotDirectory = screenshots;
        settings.parentWindow = parentWindow;
        toolkit = qt->create(settings);
    } else if (script) {
        // The headless backend answers from the script through the same runner.
        toolkit = std::make_unique<ui::ScriptToolkit>(*script, std::cerr);
    } else {
        // No Qt and no script: the toolkit that runs dialogs without a user, reporting to standard
        // error.
        toolkit = std::make_unique<ui::NoUserToolkit>(std::cerr);
    }

    bool inputFailed = false;
    {
        // Scoped so the engine is destroyed before the protocol is flushed and the script is
        // finished.
        setcalc::EngineApp app(std::cin, protocol, std::cerr, *toolkit);
        app.run();
        inputFailed = app.inputFailed();
    }
    // Under Qt this ends in DescriptorBuffer::sync; a failed write leaves the stream not good,
    // turning the status into 1.
    protocol.flush();
    const bool written = protocol.good();
    bool scriptFailed = false;
    if (script) {
        // Finished only after the engine has run, so every dialog the session opened has had its
        // chance at the script.
        script->finish();
        scriptFailed = script->failed();
    }
    // The toolkit holds pointers to `protocol` and the script runner; reset here, it goes while
    // both still exist, whereas the normal order of destruction would destroy `protocol`, declared
    // later, first.
    toolkit.reset();
    // A failed script decides the status even when everything else succeeded.
    if (scriptFailed) return 1;
    return written && !inputFailed ? 0 : 1;
}
