#include "base/errors.h"

namespace dazizud {

// Defined here so the error classes' type information has one home.
Error::~Error() = default;

}  // namespace dazizud
