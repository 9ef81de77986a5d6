// The files a run writes in the working folder: the lookup answer (mukellef1.xml), the PDF
// and the PDF's Base64 text (pdfdosyasi.txt), and the removal of the sent document.
//
// Every write replaces its target whole and atomically (platform/atomic_file.h): readers see
// the old file or the new one, never a part; on failure the old target stays. No folder is
// ever created: a missing folder is a create error.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// Replaces path with exactly bytes (none leaves an empty file). Raises FileCreateError
// "Cannot create file "<path>". <reason>" when the file cannot be created or put in place;
// InOutError (with the system's error number) when writing or flushing fails.
void SaveWholeFile(const std::string& path, std::string_view bytes);

// Replaces path with the text in the system's code page (a character it lacks becomes "?"),
// followed by CR LF and no byte-order mark. Failures as SaveWholeFile.
void WritePdfTextFile(const std::string& path, const std::string& utf8_text);

// Deletes the file at path. A failure is ignored: the document then stays where it is.
void DeleteSentDocument(const std::string& path);

}  // namespace dazizud
