/*
 * Builds the three SOAP answer envelopes by plain string concatenation. SuccessEnvelope inserts
 * inner exactly as given, so callers must pass XML that is already escaped. The fault builders
 * escape caller text with Escape from xml_tree.h. The exceptions are faultcode,
 * code_ns_declaration and lang in PlainFaultEnvelope, which go in verbatim.
 */
#include "standin/answers.h"

#include "standin/xml_tree.h"

namespace dazizud::standin {

std::string SuccessEnvelope(const std::string& inner) {
  // inner is not escaped here, since it is meant to be markup.
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<s:Body xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">" +
         inner + "</s:Body></s:Envelope>";
}

// short_description is written twice, as faultstring and as ERROR_SHORT_DES; INTL_TXN_ID is always
// 0.
std::string RequestFaultEnvelope(const RequestFaultText& fault, const std::string& client_txn_id) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
         "<faultcode>s:Client</faultcode><faultstring xml:lang=\"tr-TR\">" +
         Escape(fault.short_description) +
         "</faultstring><detail><RequestFault xmlns=\"http://tempuri.org/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
         "<INTL_TXN_ID xmlns=\"\">0</INTL_TXN_ID><CLIENT_TXN_ID xmlns=\"\">" +
         Escape(client_txn_id) + "</CLIENT_TXN_ID><ERROR_CODE xmlns=\"\">" + Escape(fault.code) +
         "</ERROR_CODE><ERROR_SHORT_DES xmlns=\"\">" + Escape(fault.short_description) +
         "</ERROR_SHORT_DES><ERROR_LONG_DES xmlns=\"\">" + Escape(fault.long_description) +
         "</ERROR_LONG_DES><STACKTRACE xmlns=\"\"/></RequestFault></detail></s:Fault></s:Body></s:Envelope>";
}

std::string PlainFaultEnvelope(const std::string& faultcode, const std::string& code_ns_declaration,
                               const std::string& faultstring, const std::string& lang) {
  // An empty code_ns_declaration adds no attribute; otherwise one space and the declaration follow
  // the element name, as in <faultcode xmlns:a="…">.
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
         "<faultcode" +
         (code_ns_declaration.empty() ? std::string() : " " + code_ns_declaration) + ">" + faultcode +
         "</faultcode><faultstring xml:lang=\"" + lang + "\">" + Escape(faultstring) +
         "</faultstring></s:Fault></s:Body></s:Envelope>";
}

}  // namespace dazizud::standin
