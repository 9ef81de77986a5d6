// The failures of reading XML and of walking its tree.
#pragma once

#include "base/errors.h"

namespace dazizud {

// An XML text or file could not be loaded, or a node does not hold what was asked of it.
class XmlError : public Error {
 public:
  using Error::Error;
};

// A child list was asked for an index it does not have: "List index out of bounds (<n>)".
class ListIndexError : public Error {
 public:
  using Error::Error;
};

}  // namespace dazizud
