#pragma once

#include <string>

#include "cli/Command.h"

namespace kv::cli {

// `positions download URL`: downloads the complete position data set from `url` into the store
// under context.home and registers it (index, track variants, LastPos). Returns the exit status:
// 0 when registered, 1 when the file was not found or the transfer failed (the old data then
// stays as it was).
int RunPositionsDownload(CommandContext& context, const std::string& url);

// `positions url [URL]`: shows the download URL the desktop's download dialog uses (the
// "PositionUrl" setting), or sets it to an http or https URL.
int RunPositionsUrl(CommandContext& context);

}  // namespace kv::cli
