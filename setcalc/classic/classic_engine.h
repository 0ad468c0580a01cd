// The classic command engine: a keyword command language with its own tables
// and results. The command loop hands it every line it does not recognise.
#pragma once

#include <ostream>
#include <string>

#include "classic/classic_state.h"
#include "core/line_reader.h"

namespace setcalc::classic {

class ClassicEngine {
public:
    // Starts with the initial state; blocks that follow a command (rows after
    // "READTK") are read from `input`.
    ClassicEngine(LineReader& input, std::ostream& out, std::ostream& diagnostics);

    // Interprets one command line exactly as read: the first word, upper-cased,
    // selects the command; unknown words and empty lines are ignored.
    void executeClassicCommand(const std::string& line);

    ClassicState& state() { return state_; }

private:
    LineReader& input_;
    std::ostream& out_;
    std::ostream& diagnostics_;
    ClassicState state_;
};

}  // namespace setcalc::classic
