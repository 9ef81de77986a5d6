// The files a run writes: the lookup answer, the PDF and the PDF's Base64 text.
//
// Every write replaces its target whole and atomically: the bytes go to a temporary file in
// the target's folder (created like any new file, mode 0666 less the umask), are flushed to
// disk, and the temporary is renamed over the target. Readers see the old file or the new
// one, never a part; on failure the temporary is removed and the old target stays. No folder
// is ever created: a missing folder is a create error.
#pragma once

#include <string>
#include <string_view>

namespace dazizud {

// Makes path an empty file, replacing whatever file was there. Raises FileCreateError
// "Cannot create file "<path>". <reason>" when the file cannot be created or put in place,
// InOutError when flushing it fails.
void CreateEmptyFile(const std::string& path);

// Replaces path with exactly bytes (none leaves an empty file). Raises FileCreateError as
// CreateEmptyFile does; InOutError (with the system's error number) when writing or flushing
// fails.
void SaveWholeFile(const std::string& path, std::string_view bytes);

// Replaces path with the text in Windows-1254 (a character the code page lacks becomes "?"),
// followed by CR LF and no byte-order mark. Failures as SaveWholeFile.
void WritePdfTextFile(const std::string& path, const std::string& utf8_text);

// Deletes the file at path. A failure is ignored: the document then stays where it is.
void DeleteSentDocument(const std::string& path);

}  // namespace dazizud
