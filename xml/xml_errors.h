// The failures of reading XML and of walking its tree.
#pragma once

#include "base/errors.h"

namespace dazizud {

// What kind of fault failed a load, so callers and tests judge it without reading its words.
enum class XmlFailureKind {
  kOther,         // not a load: a node does not hold what was asked of it, an answer lacks an element
  kUnreadable,    // the file could not be opened or read
  kMalformed,     // not a well-formed document in its encoding, a truncated one included
  kDocumentType,  // a document type declaration, refused before any of it is read
  kTooDeep,       // elements nested deeper than kMaxXmlDepth
};

// An XML text or file could not be loaded, or a node does not hold what was asked of it.
class XmlError : public Error {
 public:
  explicit XmlError(const std::string& message, XmlFailureKind kind = XmlFailureKind::kOther)
      : Error(message), kind_(kind) {}
  XmlFailureKind kind() const { return kind_; }

 private:
  XmlFailureKind kind_;
};

// A child list was asked for an index it does not have: "List index out of bounds (<n>)".
class ListIndexError : public Error {
 public:
  using Error::Error;
};

}  // namespace dazizud
