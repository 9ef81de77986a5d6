/*
 * Builds every file failure's message from one template, "Cannot <verb> file "<path>". " followed
 * by the system's text for the error number, and wraps it in the matching error type. Open, read
 * and write failures also keep the error number; the create failure carries only the message.
 */
#include "platform/file_errors.h"

#include "platform/system_message.h"

namespace dazizud {

namespace {

std::string FileMessage(const char* verb, const std::string& path, int error_number) {
  return std::string("Cannot ") + verb + " file \"" + path + "\". " + SystemMessage(error_number);
}

}  // namespace

std::string CannotOpenFileMessage(const std::string& path, int error_number) {
  return FileMessage("open", path, error_number);
}

FileOpenError FileOpenFailure(const std::string& path, int error_number) {
  return FileOpenError(CannotOpenFileMessage(path, error_number), error_number);
}

FileCreateError FileCreateFailure(const std::string& path, int error_number) {
  return FileCreateError(FileMessage("create", path, error_number));
}

InOutError FileReadFailure(const std::string& path, int error_number) {
  return InOutError(FileMessage("read", path, error_number), error_number);
}

InOutError FileWriteFailure(const std::string& path, int error_number) {
  return InOutError(FileMessage("write", path, error_number), error_number);
}

}  // namespace dazizud
