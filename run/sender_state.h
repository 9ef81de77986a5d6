// The state of one program start: the settings read when the window is shown and the
// fields the send run fills. The status window holds it; beside each field stands the name
// the status window's form gives it, where that differs.
#pragma once

#include <optional>
#include <string>

#include "platform/file_stamp.h"

namespace dazizud {

struct SenderState {
  // From the settings file Velmora.ini, when the window is shown.
  std::string user_name;          // user
  std::string password;           // pass
  std::string sender_tax_number;  // vergino
  std::string sender_alias;       // from_mail (key gondericimail), without "urn:mail:"
  std::string logo_choice;        // lis: "1" or "2" picks a dealer logo
  // From the receiver file alicibilgileri.ini, at the start of the run.
  std::string receiver_tax_number;  // alici_vkntkcn (key vkntckn)
  std::string invoice_number;       // FaturaNo (key faturano): PDF search key and file name
  // Filled during the run.
  std::string document_path;  // Dosya: the outbox document being sent
  std::string uuid;           // UUID: the document's child 6
  std::string document_id;    // ID: the document's child 4, its own invoice number
  // The document as it was when its identifiers were read: what is sent must be that file.
  std::optional<FileStamp> document_stamp;
  std::string session_id;     // sessionid: from the login
  std::string receiver_alias;   // usermail: the receiver's alias from the lookup
  std::string receiver_unit;    // userunit
  std::string lookup_message;   // responsemesaji: kept when the integrator lists nobody
  std::string login_outcome;    // sonucdurumu: the login result without ERROR_CODE tags
  std::string rejection_copy;   // hatamesaji: working copy of a rejected submission's answer
  bool accepted = false;        // Basarili: the integrator accepted the submission
};

}  // namespace dazizud
