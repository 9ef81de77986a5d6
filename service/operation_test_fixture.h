// One send run's surroundings for the operation tests: the real stand-in over HTTPS with the
// test CA, the real transport, a fresh working folder for the documents, and a fixed clock
// and GUID source.
#pragma once

#include <memory>
#include <string>

#include "service/invoice_submission.h"
#include "service/login.h"
#include "service/session.h"
#include "service/soap_http_transport.h"
#include "tests/support/fake_environment.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/standin_process.h"
#include "tests/support/standin_transport.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {

// The stand-in's day, that of the clock (kMarch2021Afternoon).
inline constexpr const char* kToday = "2021-03-10";

inline StandinOptions StandinOfToday() {
  StandinOptions options;
  options.today = kToday;
  return options;
}

// Everything one operation needs, wired as the send run wires it.
class StandinRun {
 public:
  explicit StandinRun(StandinOptions options = StandinOfToday())
      : standin(std::move(options)),
        transport(NewSoapHttpTransport(StandinTransport())),
        session{*transport, clock, guids, standin.Endpoint(), "www.velmora.test"} {
    dir.MakeDir("GonderilecekDAzizudlar");
    dir.MakeDir("Faturalar");
  }

  // Logs in with the stand-in's demo account; returns the login result (the session id).
  std::string LogIn() { return dazizud::LogIn(session, kUser, kPassword).result; }

  // Writes an invoice into the outbox and returns its submission to the stand-in's
  // registered receiver, as the send run fills it.
  InvoiceToSubmit PrepareInvoice(const std::string& uuid, const std::string& id, const std::string& session_id) {
    const std::string name = "GonderilecekDAzizudlar/" + id + ".xml";
    dir.Write(name, SmallInvoice(uuid, id));
    InvoiceToSubmit invoice;
    invoice.session_id = session_id;
    invoice.uuid = uuid;
    invoice.receiver_tax_number = kReceiverTaxNumber;
    invoice.receiver_alias = kReceiverPkAlias;
    invoice.sender_tax_number = kSenderTaxNumber;
    invoice.sender_alias = kSenderAlias;
    invoice.document_path = dir.File(name);
    return invoice;
  }

  StandinProcess standin;
  TempDir dir;
  std::unique_ptr<SoapTransport> transport;
  FakeClock clock{kMarch2021Afternoon};
  CountingGuids guids{kVersion4Base};  // 00000000-0000-4000-8000-0000000000NN
  Session session;
};

}  // namespace dazizud::testing
