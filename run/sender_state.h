// The state of one program start: the settings read at show time and the fields the send
// run fills. Names are the ones the status window has always used for them.
#pragma once

#include <string>

namespace dazizud {

struct SenderState {
  // From the settings file, at show time.
  std::string user;
  std::string pass;
  std::string vergino;    // the sender's tax number
  std::string from_mail;  // the sender's alias without "urn:mail:"
  std::string lis;        // dealer-logo selector
  // From the receiver file, at the start of the run.
  std::string alici_vkntkcn;  // the receiver's tax number
  std::string FaturaNo;       // the invoice number: PDF search key and file name
  // Filled during the run.
  std::string Dosya;  // path of the document being sent
  std::string UUID;
  std::string ID;
  std::string sessionid;
  std::string usermail;  // the receiver's alias from the lookup
  std::string userunit;
  std::string responsemesaji;  // message kept by the lookup when nobody is listed
  std::string sonucdurumu;     // login result without ERROR_CODE tags
  std::string hatamesaji;      // working copy of a rejected submission's answer
  int Basarili = 0;            // 1 when the integrator accepted the submission
};

}  // namespace dazizud
