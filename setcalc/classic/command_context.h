// What every handler of the classic engine's commands works on: the engine
// state, the rest of the command line, and the streams.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "classic/classic_state.h"
#include "core/line_reader.h"

namespace setcalc::classic {

// What a handler gets: the state, the rest of the line after the command word
// and its separator, the input channel for blocks such as the rows after
// "READTK", the reply stream and the diagnostics stream.
class CommandContext {
public:
    CommandContext(ClassicState& engineState, std::string commandWord, std::string restOfLine, LineReader& inputChannel,
                   std::ostream& replies, std::ostream& diagnosticsStream)
        : state(engineState),
          keyword(std::move(commandWord)),
          rest(std::move(restOfLine)),
          input(inputChannel),
          out(replies),
          diagnostics(diagnosticsStream) {}

    ClassicState& state;
    const std::string keyword;  // the command word, upper-cased
    std::string rest;           // words are taken from its front
    LineReader& input;
    std::ostream& out;
    std::ostream& diagnostics;

    // The next word of the rest, as typed or upper-cased.
    std::string nextWord();
    std::string nextUpperWord();
    // The next word as a whole number or a real; nullopt when it does not parse.
    std::optional<std::uint32_t> nextWholeNumber();
    std::optional<double> nextReal();

    // The whole rest, upper-cased in place.
    const std::string& upperRest();

    // The current table or result; nullptr, with a diagnostic, when there is none.
    ClassicTable* requireTable();
    MinResult* requireResult();

    // Writes "setcalc: KEYWORD: message" to the diagnostics stream.
    void diagnose(std::string_view message);
};

}  // namespace setcalc::classic
