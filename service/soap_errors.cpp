#include "service/soap_errors.h"

#include <utility>

namespace dazizud {

namespace {

// The one place the texts of a failed exchange are made. The endpoint and action follow only
// the failures of the transfer itself: the other kinds name what they concern in their own
// words.
std::string Describe(const ExchangeFailure& failure, bool with_endpoint) {
  switch (failure.kind) {
    case ExchangeFailureKind::kInvalidUrl:
      return "Invalid url '" + failure.url + "' - only supports 'http' and 'https' schemes";
    case ExchangeFailureKind::kHttpStatus:
      return failure.cause + " (" + std::to_string(failure.http_status) + ") - '" + failure.url + "'";
    case ExchangeFailureKind::kRefusedContentType:
      return "Received content of invalid Content-Type setting: " + failure.cause + " - SOAP expects \"text/xml\"";
    case ExchangeFailureKind::kAborted:
      return "Operation aborted";
    case ExchangeFailureKind::kConnection:
    case ExchangeFailureKind::kTls:
    case ExchangeFailureKind::kTimeout:
    case ExchangeFailureKind::kSizeLimit:
    case ExchangeFailureKind::kFraming:
      break;
  }
  // Through a proxy, "Failed to connect to 127.0.0.1 port 3128" would read as the integrator.
  std::string text = failure.cause;
  if (!failure.proxy.empty()) text += " (proxy " + failure.proxy + ")";
  if (with_endpoint) text += " - URL:" + failure.url + " - SOAPAction:" + failure.action;
  return text;
}

}  // namespace

SoapHttpError::SoapHttpError(ExchangeFailure failure)
    : Error(Describe(failure, /*with_endpoint=*/true)), failure_(std::move(failure)) {}

std::string SoapHttpError::Summary() const { return Describe(failure_, /*with_endpoint=*/false); }

}  // namespace dazizud
