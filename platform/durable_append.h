// Appending a line to a log that must survive a crash or a power cut: when the call returns,
// the line is on disk. The send journal uses it, so that "submission started" is recorded
// before the first byte of a submission leaves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dazizud {

// Appends line and a line break ("\n") to the file at path, creating it when missing (mode
// 0666 less the umask on Linux), and flushes the file (and, for a new file, its folder) to
// disk before returning. When the file does not end with a line break (a line cut short by a
// crash), a line break is written first, so the new line is never glued to a torn one.
// When the file already holds more than roll_over_bytes, it is first renamed over
// roll_over_path (replacing an older one), and the line starts a new file.
// Raises FileCreateError "Cannot create file "<path>". <reason>" when the file cannot be
// opened or created, naming roll_over_path instead when the roll-over fails (a folder of
// that name, say); InOutError "Cannot write file "<path>". <reason>" when the
// write or the flush fails.
void AppendLineDurably(const std::string& path, std::string_view line, const std::string& roll_over_path,
                       std::uint64_t roll_over_bytes);

}  // namespace dazizud
