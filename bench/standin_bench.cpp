// The stand-in's own costs: drawing an invoice PDF, and taking a 20 MB submission over
// HTTPS (reading, logging, decoding, parsing and storing it) as a sender's benchmark sees it.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "standin/base64.h"
#include "standin/invoice_pdf.h"
#include "tests/support/standin_process.h"

namespace {

using dazizud::standin::Invoice;

// Times drawing one invoice PDF whose line count is the benchmark argument.
void BM_RenderInvoicePdf(benchmark::State& state) {
  Invoice invoice;
  invoice.uuid = "F47AC10B-58CC-4372-A567-0E02B2C3D479";
  invoice.id = "DMO2021000000001";
  invoice.issue_date = "2021-03-10";
  invoice.supplier = {"Demo Ticaret A.Ş.", "1234567803"};
  invoice.customer = {"AAA Anonim Şirketi", "1288331521"};
  invoice.payable_amount = "118.00";
  invoice.payable_currency = "TRY";
  for (int i = 0; i < state.range(0); ++i) invoice.lines.push_back({"Çay bardağı ığüşöç", "2", "C62", "50.00", "100.00", "TRY"});
  std::string error;
  for (auto _ : state) {
    const std::string pdf = dazizud::standin::RenderInvoicePdf(invoice, &error);
    // An empty result counts as failure and reports the renderer's error text.
    if (pdf.empty()) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(pdf.data());
  }
}
// Registers the PDF benchmark for 1, 100 and 1000 invoice lines.
BENCHMARK(BM_RenderInvoicePdf)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// This is curl's write callback. It appends each chunk to the std::string passed as target and
// returns size × count so curl takes the whole chunk as consumed.
size_t Keep(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

// Posts body as one SOAP call on a reused handle and returns the answer's body text. An empty
// "Expect:" header stops curl from sending "Expect: 100-continue" and waiting before it sends a
// large body. CURLOPT_POSTFIELDS points at body without copying it, which holds because
// curl_easy_perform finishes before Post returns.
std::string Post(CURL* curl, const std::string& url, const std::string& action, const std::string& body) {
  std::string answer;
  curl_slist* headers = curl_slist_append(nullptr, ("SOAPAction: \"" + action + "\"").c_str());
  headers = curl_slist_append(headers, "Content-Type: text/xml; charset=\"utf-8\"");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, dazizud::testing::TestCa::Get().CaFile().c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_perform(curl);
  curl_slist_free_all(headers);
  return answer;
}

// Builds a request envelope with the session in REQUEST_HEADER and CLIENT_TXN_ID fixed at 1; inner
// goes after the header inside the operation element.
std::string Request(const std::string& operation, const std::string& session, const std::string& inner) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><" + operation +
         " xmlns=\"http://tempuri.org/\"><REQUEST_HEADER xmlns=\"\"><SESSION_ID>" + session +
         "</SESSION_ID><CLIENT_TXN_ID>1</CLIENT_TXN_ID></REQUEST_HEADER>" + inner + "</" + operation +
         "></s:Body></s:Envelope>";
}

void BM_SubmitLargeInvoice(benchmark::State& state) {
  dazizud::testing::StandinProcess standin;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  const std::string login = Post(curl.get(), standin.Endpoint(), "LoginRequest",
                                 Request("LoginRequest", "0", "<USER_NAME xmlns=\"\">demo</USER_NAME><PASSWORD "
                                                              "xmlns=\"\">demo-pass</PASSWORD>"));
  // 21 is the length of `<SESSION_ID xmlns="">`, so at points at the first character of the
  // session.
  const size_t at = login.find("<SESSION_ID xmlns=\"\">") + 21;
  // Takes 36 characters, the length of a UUID-form session.
  const std::string session = login.substr(at, 36);
  const std::string attachment(static_cast<size_t>(state.range(0)) * 1024 * 1024, 'Q');
  int serial = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    char uuid[37];
    // The buffer holds 36 characters plus the terminator. The serial makes each iteration's UUID
    // different, e.g. ...-000000000001 and then ...-000000000002.
    std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", ++serial);
    const std::string document =
        "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\" "
        "xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\"><cbc:ID>DMO2021000000001"
        "</cbc:ID><cbc:UUID>" + std::string(uuid) + "</cbc:UUID><cbc:Note>" + attachment + "</cbc:Note></Invoice>";
    const std::string body = Request("SendInvoiceRequest", session,
                                     "<INVOICE TRXID=\"0\" xmlns=\"\"><CONTENT>" +
                                         dazizud::standin::Base64Encode(document) + "</CONTENT></INVOICE>");
    state.ResumeTiming();
    const std::string answer = Post(curl.get(), standin.Endpoint(), "SendInvoiceRequest", body);
    if (answer.find("<RETURN_CODE>0</RETURN_CODE>") == std::string::npos) state.SkipWithError("not accepted");
    // This counts the encoded request body, about 4/3 of the document, so the reported throughput
    // is in bytes sent.
    bytes += static_cast<int64_t>(body.size());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SubmitLargeInvoice)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
