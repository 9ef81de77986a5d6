// One send run's surroundings for the operation tests: the real stand-in over HTTPS with the
// test CA, the real transport, a fresh working folder, a string-backed display, and a fixed
// clock and GUID source.
#pragma once

#include <memory>
#include <string>

#include "files/deployment_settings.h"
#include "files/working_folder.h"
#include "run/environment.h"
#include "run/run_context.h"
#include "run/sender_state.h"
#include "run/text_display.h"
#include "service/login.h"
#include "service/soap_http_transport.h"
#include "tests/support/fake_environment.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {

// The stand-in's day, that of the clock (kMarch2021Afternoon).
inline constexpr const char* kToday = "2021-03-10";

inline StandinOptions StandinOfToday() {
  StandinOptions options;
  options.today = kToday;
  return options;
}

// A small UBL-TR invoice with the identifiers at their usual positions (ID child 4, UUID 6).
inline std::string InvoiceXml(const std::string& uuid, const std::string& id) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
         xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
         xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"
         xmlns:ext="urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2">
  <ext:UBLExtensions><ext:UBLExtension><ext:ExtensionContent/></ext:UBLExtension></ext:UBLExtensions>
  <cbc:UBLVersionID>2.1</cbc:UBLVersionID>
  <cbc:CustomizationID>TR1.2</cbc:CustomizationID>
  <cbc:ProfileID>TEMELFATURA</cbc:ProfileID>
  <cbc:ID>)" + id + R"(</cbc:ID>
  <cbc:CopyIndicator>false</cbc:CopyIndicator>
  <cbc:UUID>)" + uuid + R"(</cbc:UUID>
  <cbc:IssueDate>2021-03-10</cbc:IssueDate>
  <cbc:InvoiceTypeCode>SATIS</cbc:InvoiceTypeCode>
  <cbc:DocumentCurrencyCode>TRY</cbc:DocumentCurrencyCode>
  <cbc:LineCountNumeric>1</cbc:LineCountNumeric>
  <cac:AccountingSupplierParty><cac:Party>
    <cac:PartyIdentification><cbc:ID schemeID="VKN">1234567803</cbc:ID></cac:PartyIdentification>
    <cac:PartyName><cbc:Name>Demo Gıda Ltd. Şti.</cbc:Name></cac:PartyName>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty><cac:Party>
    <cac:PartyIdentification><cbc:ID schemeID="VKN">1288331521</cbc:ID></cac:PartyIdentification>
    <cac:PartyName><cbc:Name>AAA Anonim Şirketi</cbc:Name></cac:PartyName>
  </cac:Party></cac:AccountingCustomerParty>
  <cac:LegalMonetaryTotal><cbc:PayableAmount currencyID="TRY">11.80</cbc:PayableAmount></cac:LegalMonetaryTotal>
  <cac:InvoiceLine>
    <cbc:ID>1</cbc:ID>
    <cbc:InvoicedQuantity unitCode="C62">1</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="TRY">10.00</cbc:LineExtensionAmount>
    <cac:Item><cbc:Name>Çay</cbc:Name></cac:Item>
    <cac:Price><cbc:PriceAmount currencyID="TRY">10.00</cbc:PriceAmount></cac:Price>
  </cac:InvoiceLine>
</Invoice>
)";
}

// Everything one operation needs, wired as the send run wires it.
class StandinRun {
 public:
  explicit StandinRun(StandinOptions options = StandinOfToday())
      : standin(std::move(options)),
        deployment(Settings(standin, dir)),
        folder(dir.Path()),
        transport(deployment),
        run{form, display, transport, clock, guids, opener, folder, deployment} {
    dir.MakeDir("GonderilecekDAzizudlar");
    dir.MakeDir("Faturalar");
  }

  // Logs in with the stand-in's demo account; returns the login result (the session id).
  std::string LogIn() {
    form.user = kUser;
    form.pass = kPassword;
    return Login(run, form.user, form.pass);
  }

  // Writes an invoice into the outbox and sets the form's fields the way the send run does
  // before a submission to the stand-in's registered receiver.
  std::string PrepareInvoice(const std::string& uuid, const std::string& id) {
    const std::string name = "GonderilecekDAzizudlar/" + id + ".xml";
    dir.Write(name, InvoiceXml(uuid, id));
    form.UUID = uuid;
    form.ID = id;
    form.alici_vkntkcn = kReceiverTaxNumber;
    form.usermail = kReceiverPkAlias;
    form.vergino = kSenderTaxNumber;
    form.from_mail = kSenderAlias;
    return dir.File(name);
  }

  StandinProcess standin;
  TempDir dir;
  DeploymentSettings deployment;
  WorkingFolder folder;
  TSoapHttpTransport transport;
  SenderState form;
  TextDisplay display;
  FakeClock clock{kMarch2021Afternoon};
  CountingGuids guids{kVersion4Base};  // 00000000-0000-4000-8000-0000000000NN
  RecordingOpener opener;
  RunContext run;

 private:
  static DeploymentSettings Settings(const StandinProcess& standin, const TempDir& dir) {
    DeploymentSettings settings = StandinDeployment(standin.Endpoint(), DefaultDeploymentSettings());
    settings.WorkingFolder = dir.Path();
    settings.ProductDomain = "www.velmora.test";
    return settings;
  }
};

}  // namespace dazizud::testing
