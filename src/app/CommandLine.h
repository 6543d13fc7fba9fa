#pragma once

#include <functional>
#include <optional>

struct CommandRequest;

// Makes a scripting command and gives the exit status.
using ScheduleCommand = std::function<int(const CommandRequest&)>;

// The command line, read before any window: with no argument the program
// starts as usual (nullopt); --help and --version print and give 0; --quit
// gives what `quit` gives, the scripting options (--add, --list, ...) what
// `schedule` gives for their request, each called while a core application
// runs; anything else prints the error and the usage on standard error and
// gives 2. Needs no display.
std::optional<int> answerCommandLine(int argc, char** argv, const std::function<int()>& quit,
                                     const ScheduleCommand& schedule);
