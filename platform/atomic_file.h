// Replacing a file whole: the bytes go to a temporary file in the target's folder (created
// like any new file: mode 0666 less the umask on Linux), are flushed to disk, and the
// temporary is renamed over the target. Readers see the old file or the new one, never a
// part, and a run killed at any moment leaves no half-written PDF or output file; on failure
// the temporary is removed and the old target stays. No folder is ever created: a missing
// folder is a create error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace dazizud {

class AtomicFile {
 public:
  // Creates the temporary beside target, named by TemporaryNameFor (platform/temporary_names.h):
  // 21 characters whatever the target's name, hidden, never looking like a document or a PDF.
  // Raises FileCreateError "Cannot create file "<target>". <reason>".
  explicit AtomicFile(std::string target);
  // Removes the temporary unless Commit succeeded.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes to the temporary. Raises InOutError "Cannot write file "<target>".
  // <reason>" with the system's error number.
  void Write(std::string_view bytes);

  // Flushes the temporary to disk, closes it and renames it over the target. Raises
  // InOutError as Write when flushing fails, FileCreateError as the constructor when the
  // target cannot be replaced (a folder stands there, or the path runs through a file).
  void Commit();

 private:
  std::string target_;
  std::string temporary_;  // empty once renamed
  // The open temporary in the platform's own owner (defined by each platform's source, so
  // that this header stays free of system types); null once committed.
  struct Handle;
  std::unique_ptr<Handle> handle_;
};

// Replaces path with exactly bytes (none leaves an empty file); failures as AtomicFile.
void ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Deletes the file at path; returns false when it could not be deleted.
bool RemoveFile(const std::string& path);

// Removes every regular file in folder (not below it) whose name IsTemporaryName: what a run
// killed while replacing a file left behind. Nothing else is touched, a link of that name
// neither. Returns how many were removed. Raises FolderReadError (platform/folder_listing.h)
// when the folder cannot be listed; a temporary that cannot be removed is left alone.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace dazizud
