// Finding and opening the Qt plugin: where it is looked for, and every way a
// file there can be refused, with the one-line reason the user gets.
#include "ui/qt_plugin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "test_names.h"

namespace setcalc::ui {
namespace {

// One row: the program's path, the installed folder as given to qtPluginCandidates, and the paths
// expected in the order they are tried.
struct CandidateCase {
    std::string name;
    std::string program;
    std::string installed;
    std::vector<std::string> expected;
};

class QtPluginCandidates : public ::testing::TestWithParam<CandidateCase> {};

// The file beside the program comes first, then the one in the installed folder taken relative to
// the program's folder. For example, "/work/build/setcalc/app" with "../lib/setcalc" comes out as
// "/work/build/setcalc/lib/setcalc", with the ".." resolved.
TEST_P(QtPluginCandidates, BesideTheProgramThenInTheInstalledFolder) {
    const CandidateCase& c = GetParam();
    EXPECT_EQ(qtPluginCandidates(c.program, c.installed), c.expected);
}

// An empty installed folder adds no second path, and a relative or empty program path gives no
// candidates at all.
INSTANTIATE_TEST_SUITE_P(
    Rows, QtPluginCandidates,
    ::testing::Values(
        CandidateCase{"BuildTree",
                      "/work/build/setcalc/app/setcalc",
                      "../lib/setcalc",
                      {"/work/build/setcalc/app/libsetcalc-qt.so", "/work/build/setcalc/lib/setcalc/libsetcalc-qt.so"}},
        CandidateCase{"Installed",
                      "/usr/local/bin/setcalc",
                      "../lib/setcalc",
                      {"/usr/local/bin/libsetcalc-qt.so", "/usr/local/lib/setcalc/libsetcalc-qt.so"}},
        CandidateCase{"AtTheRoot", "/setcalc", "lib/setcalc", {"/libsetcalc-qt.so", "/lib/setcalc/libsetcalc-qt.so"}},
        CandidateCase{"NoInstalledFolder", "/opt/setcalc", "", {"/opt/libsetcalc-qt.so"}},
        // Never the working directory, which anyone may have filled.
        CandidateCase{"RelativeProgram", "setcalc", "../lib/setcalc", {}},
        CandidateCase{"UnknownProgram", "", "../lib/setcalc", {}}),
    testing::NamedRow());

// Writes the content to a file under googletest's temporary folder and returns its path; each
// caller removes the file itself.
std::string temporaryFile(const std::string& name, const std::string& content) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << content;
    return path;
}

// Every missing path is named, joined by "and". An empty list, which is what the candidate lookup
// gives for a relative or unknown program path, gets its own message instead.
TEST(QtPluginFind, NoneThereNamesEveryPlaceLookedAt) {
    std::string error;
    EXPECT_FALSE(QtPlugin::find({"/nonexistent/a/libsetcalc-qt.so", "/nonexistent/b/libsetcalc-qt.so"}, error));
    EXPECT_EQ(error,
              "the Qt plugin is not installed (looked for /nonexistent/a/libsetcalc-qt.so and "
              "/nonexistent/b/libsetcalc-qt.so)");
    EXPECT_FALSE(QtPlugin::find({}, error));
    EXPECT_EQ(error, "the Qt plugin cannot be found: setcalc cannot tell its own folder");
}

// The broken file is the first one that exists, so its load failure is the result even though the
// working fake plugin follows it. Without the broken file, the missing first path is skipped and
// the fake is opened.
TEST(QtPluginFind, TheFirstThatExistsIsTheOneOpened) {
    // A later candidate, however good, does not hide a broken first one.
    const std::string broken = temporaryFile("first-libsetcalc-qt.so", "not a shared object\n");
    std::string error;
    EXPECT_FALSE(QtPlugin::find({"/nonexistent/libsetcalc-qt.so", broken, SETCALC_FAKE_PLUGIN}, error));
    EXPECT_EQ(error.rfind("cannot load the Qt plugin: " + broken + ":", 0), 0u) << error;
    std::remove(broken.c_str());

    const std::optional<QtPlugin> plugin =
        QtPlugin::find({"/nonexistent/libsetcalc-qt.so", SETCALC_FAKE_PLUGIN}, error);
    ASSERT_TRUE(plugin) << error;
}

// Checking the prefix with rfind at position 0 leaves the loader's own wording after the colon
// free, but the whole message must still fit on one line.
TEST(QtPluginOpen, AFileThatIsNoSharedObjectIsRefusedWithTheLoadersWord) {
    const std::string path = temporaryFile("text-libsetcalc-qt.so", "not a shared object\n");
    std::string error;
    EXPECT_FALSE(QtPlugin::open(path, error));
    EXPECT_EQ(error.rfind("cannot load the Qt plugin: " + path + ":", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    std::remove(path.c_str());
}

// This library exports none of the three setcalc_qt_ functions, and the refusal names the file.
TEST(QtPluginOpen, ALibraryWithoutTheEntryPointsIsRefused) {
    std::string error;
    EXPECT_FALSE(QtPlugin::open(SETCALC_FAKE_PLUGIN_WITHOUT_ENTRIES, error));
    EXPECT_EQ(error, std::string("the Qt plugin ") + SETCALC_FAKE_PLUGIN_WITHOUT_ENTRIES +
                         " is not a setcalc Qt plugin (an entry point is missing)");
}

// The message quotes both keys: the one the plugin's setcalc_qt_abi returns and qtPluginAbi of
// this program.
TEST(QtPluginOpen, APluginOfAnotherBuildIsRefusedBeforeAnythingOfItRuns) {
    std::string error;
    EXPECT_FALSE(QtPlugin::open(SETCALC_FAKE_PLUGIN_OTHER_ABI, error));
    EXPECT_EQ(error, std::string("the Qt plugin ") + SETCALC_FAKE_PLUGIN_OTHER_ABI +
                         " belongs to another build of setcalc (interface 0.0-another-build, this setcalc has " +
                         qtPluginAbi() + ")");
}

// The probe's false answer and its reason, and the null toolkit from create, are the fake's own
// returns, which shows that both calls reached the library.
TEST(QtPluginOpen, APluginWithThisBuildsKeyIsUsedThroughItsEntryPoints) {
    std::string error;
    const std::optional<QtPlugin> plugin = QtPlugin::open(SETCALC_FAKE_PLUGIN, error);
    ASSERT_TRUE(plugin) << error;
    std::string reason;
    EXPECT_FALSE(plugin->platformAvailable(reason));
    EXPECT_EQ(reason, "the fake plugin's probe");
    EXPECT_EQ(plugin->create(QtToolkitSettings{}), nullptr);
}

}  // namespace
}  // namespace setcalc::ui
