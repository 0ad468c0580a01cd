// The application object: owns the current data set and label table and runs
// the command loop that drives both engines over the line protocol.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "classic/classic_engine.h"
#include "core/analysis_state.h"
#include "core/data_set.h"
#include "core/label_table.h"
#include "core/line_reader.h"
#include "ui/toolkit.h"

namespace setcalc {

class EngineApp {
public:
    // Replies go to `out`, diagnostics to `diagnostics`; dialogs run through `toolkit`.
    EngineApp(std::istream& in, std::ostream& out, std::ostream& diagnostics, ui::Toolkit& toolkit);
    ~EngineApp();

    // Reads and runs command lines until "quit" or the end of input (which a
    // read error also is).
    void run();

    // True when the input ended by a read error rather than at its end.
    bool inputFailed() const { return !input_.readError().empty(); }

    // Runs one command line; returns false for "quit".
    bool execute(const std::string& line);

    DataSet* currentDataSet() { return dataSet_.get(); }
    LabelTable* currentLabelTable() { return labels_.get(); }
    AnalysisState& analysisState() { return state_; }

private:
    using Handler = void (EngineApp::*)();

    void elim();
    void elimtt();
    void intermediate();
    void neccon();
    void setcoincidence();
    void subsuper();

    // Replaces the current data set by one read from the next data set block;
    // the analysis state forgets what belonged to the old one.
    DataSet& readDataSet();

    static const struct CommandEntry {
        const char* line;
        Handler handler;
    } kCommands[];

    LineReader input_;
    std::ostream& out_;
    std::ostream& diagnostics_;
    ui::Toolkit& toolkit_;
    classic::ClassicEngine classic_;
    std::unique_ptr<DataSet> dataSet_;
    std::unique_ptr<LabelTable> labels_;
    AnalysisState state_;
};

// The longest command line the loop accepts.
inline constexpr std::size_t kCommandLineLimit = 254;

}  // namespace setcalc
