// Answer bodies shaped as a WCF service with XmlSerializer writes them: no XML declaration,
// compact, UTF-8; the operation wrapper in http://tempuri.org/, each direct child of it with
// xmlns="". Values passed in are escaped here.
#pragma once

#include <string>

namespace dazizud::standin {

// s:Envelope/s:Body (with xmlns:xsi and xmlns:xsd) around inner.
std::string SuccessEnvelope(const std::string& inner);

struct RequestFaultText {
  std::string code;  // ERROR_CODE
  std::string short_description, long_description;
};

// A business fault: s:Fault with faultcode s:Client, faultstring (xml:lang="tr-TR") equal to
// the short description, and detail/RequestFault with INTL_TXN_ID, CLIENT_TXN_ID, ERROR_CODE,
// ERROR_SHORT_DES, ERROR_LONG_DES and an empty STACKTRACE.
std::string RequestFaultEnvelope(const RequestFaultText& fault, const std::string& client_txn_id);

// A fault without detail, as the hosting stack writes for messages it cannot dispatch.
// faultcode is written as given (with its namespace declaration, if any, in code_ns).
std::string PlainFaultEnvelope(const std::string& faultcode, const std::string& code_ns_declaration,
                               const std::string& faultstring, const std::string& lang);

}  // namespace dazizud::standin
