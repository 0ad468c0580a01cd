// The command loop of setcalc: seven commands of the newer engine and "quit";
// every other line goes to the classic engine unchanged.
#include "engine/engine_app.h"

#include "analysis/intermediate_solution_command.h"
#include "analysis/standard_analyses.h"
#include "analysis/truth_table_command.h"
#include "relations/necessary_conditions_command.h"
#include "relations/set_coincidence_command.h"
#include "relations/subset_superset_command.h"

namespace setcalc {

const EngineApp::CommandEntry EngineApp::kCommands[] = {
    {"elim crisp", &EngineApp::elim},   {"elim fuzzy", &EngineApp::elim},
    {"elimtt", &EngineApp::elimtt},     {"intermediate", &EngineApp::intermediate},
    {"neccon", &EngineApp::neccon},     {"setcoincidence", &EngineApp::setcoincidence},
    {"subsuper", &EngineApp::subsuper},
};

EngineApp::EngineApp(std::istream& in, std::ostream& out, std::ostream& diagnostics, ui::Toolkit& toolkit)
    : input_(in, &out), out_(out), diagnostics_(diagnostics), toolkit_(toolkit), classic_(input_, out, diagnostics) {}

EngineApp::~EngineApp() = default;

void EngineApp::run() {
    std::string line;
    for (;;) {
        const LineStatus status = input_.read(line, kCommandLineLimit);
        if (status == LineStatus::End) {
            // End of input ends the process cleanly; so does input that cannot be read, with a word.
            if (!input_.readError().empty())
                diagnostics_ << "setcalc: cannot read standard input: " << input_.readError() << "\n";
            break;
        }
        if (status == LineStatus::TooLong) {
            // Split or truncated, the line could run a different command than the one sent.
            diagnostics_ << "setcalc: command line longer than " << kCommandLineLimit
                         << " characters ignored: " << line.substr(0, 40) << "...\n";
            continue;
        }
        if (!execute(line)) break;
    }
    out_.flush();
}

bool EngineApp::execute(const std::string& line) {
    if (line == "quit") return false;
    for (const CommandEntry& entry : kCommands) {
        if (line == entry.line) {
            (this->*entry.handler)();
            return true;
        }
    }
    classic_.executeClassicCommand(line);
    return true;
}

DataSet& EngineApp::readDataSet() {
    state_.forgetDataSet();
    dataSet_ = std::make_unique<DataSet>();
    dataSet_->read(input_, diagnostics_);
    return *dataSet_;
}

void EngineApp::neccon() { runNecessaryConditionsCommand(readDataSet(), toolkit_, out_); }

void EngineApp::elim() {
    DataSet& data = readDataSet();
    labels_ = std::make_unique<LabelTable>();
    labels_->read(input_, diagnostics_);
    labels_->alignTo(data.rowCount(), diagnostics_);
    runTruthTableCommand(data, *labels_, state_, toolkit_, out_, diagnostics_);
}

void EngineApp::elimtt() {
    const ResultBlock block = readResultBlock(input_, diagnostics_);
    runStandardAnalysesReport(block, dataSet_.get(), labels_.get(), state_, out_, diagnostics_);
}

void EngineApp::intermediate() { runIntermediateSolution(dataSet_.get(), state_, toolkit_, out_, diagnostics_); }

void EngineApp::setcoincidence() {
    DataSet& data = readDataSet();
    // The file line is consumed whatever the dialog's answer.
    std::string fileLine;
    if (input_.read(fileLine, kCommandLineLimit) == LineStatus::End) fileLine.clear();
    runSetCoincidenceCommand(data, fileLine, toolkit_, out_, diagnostics_);
}

void EngineApp::subsuper() { runSubsetSupersetCommand(readDataSet(), toolkit_, out_, diagnostics_); }

}  // namespace setcalc
