#pragma once

#include <string>

#include "base/ProgramContext.h"
#include "cli/Command.h"

namespace kv::cli {

// Prepares `program` for the store at context.home (folders, reference lists) and loads the
// meeting day `date` ("yyyymmdd") into CurrentMeetingDay as choosing it in the meeting selection
// and showing it in the meeting window would. Prints why on context.err and returns false when
// there is no store or no such day.
bool LoadCommandDay(CommandContext& context, ProgramContext& program, const std::string& date);

}  // namespace kv::cli
