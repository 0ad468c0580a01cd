// The classic engine's command table: each keyword maps to one handler that
// works on the engine state and the rest of the command line.
#pragma once

#include <string_view>

#include "classic/command_context.h"

namespace setcalc::classic {

using CommandHandler = void (*)(CommandContext&);

struct CommandEntry {
    const char* keyword;
    CommandHandler handler;
};

// The handler of a keyword (already upper-cased); nullptr for an unknown word.
CommandHandler findCommand(std::string_view keyword);

}  // namespace setcalc::classic
