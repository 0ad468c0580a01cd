// The classic command engine: a keyword command language with its own tables
// and results. The command loop hands it every line it does not recognise.
#pragma once

#include <ostream>
#include <string>

#include "core/line_reader.h"

namespace setcalc::classic {

class ClassicEngine {
public:
    // Initialises the global state once; blocks that follow a command (rows
    // after "READTK") are read from `input`.
    ClassicEngine(LineReader& input, std::ostream& out, std::ostream& diagnostics);

    // Interprets one command line exactly as read.
    void executeClassicCommand(const std::string& line);

private:
    LineReader& input_;
    std::ostream& out_;
    std::ostream& diagnostics_;
};

}  // namespace setcalc::classic
