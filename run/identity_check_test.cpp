// The identities a run rests on, judged before the login.
#include "run/identity_check.h"

#include <gtest/gtest.h>

#include <string>

namespace dazizud {
namespace {

// A UUID of the expected 8-4-4-4-12 hexadecimal shape, used in the cases where only the number is
// under test.
constexpr const char* kUuid = "7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B";

// The message, or "" when the identity is accepted.
template <typename Check>
std::string Refusal(Check check) {
  try {
    check();
    return {};
  } catch (const InvoiceIdentityError& refusal) {
    return refusal.what();
  }
}

TEST(IdentityCheck, RefusesWhatCannotIdentifyAnInvoiceNamingTheFileAndField) {
  const struct {
    const char* name;
    std::string uuid;
    std::string id;
    std::string message;  // "" when accepted
  } cases[] = {
      {"a UUID in either letter case", "7e57ab1e-0c0d-4e5f-9A0B-1C2D3E4F5A6B", "EXO2024000000001", ""},
      {"a number with a subfolder", kUuid, "2024\\EXO1", ""},
      {"an empty UUID", "", "EXO2024000000001",
       "fatura.xml belgesindeki \"cbc:UUID\" değeri boş: bir UUID değil (8-4-4-4-12 biçiminde onaltılık rakamlar "
       "beklenir). Hiçbir şey gönderilmedi."},
      {"no UUID's shape", "INV-1", "EXO2024000000001",
       "fatura.xml belgesindeki \"cbc:UUID\" değeri \"INV-1\": bir UUID değil (8-4-4-4-12 biçiminde onaltılık "
       "rakamlar beklenir). Hiçbir şey gönderilmedi."},
      {"a blank inside the UUID", "7E57AB1E-0C0D-4E5F-9A0B 1C2D3E4F5A6B", "EXO2024000000001", "\"cbc:UUID\""},
      {"an empty number", kUuid, "",
       "fatura.xml belgesindeki \"cbc:ID\" değeri boş: fatura numarası olarak kullanılamaz. Hiçbir şey "
       "gönderilmedi."},
      {"a line break inside the number", kUuid, "EXO2024\n000000001",
       "fatura.xml belgesindeki \"cbc:ID\" değeri \"EXO2024?000000001\" boşluk içeriyor: fatura numarası olarak "
       "kullanılamaz. Hiçbir şey gönderilmedi."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The document lies in a folder, yet every expected message names only fatura.xml, which
    // proves that the folder part is stripped.
    const std::string refusal = Refusal([&] { CheckDocumentIdentity("/w/GonderilecekDAzizudlar/fatura.xml", c.uuid, c.id); });
    // An expected message that is empty or starts with a quote is a fragment: the refusal must be
    // present exactly when the fragment is non-empty, and must contain it. Any other expected
    // message must match whole.
    if (c.message.empty() || c.message.front() == '"') {
      EXPECT_EQ(refusal.empty(), c.message.empty()) << refusal;
      // For an accepted case, searching for the empty string always succeeds, so the check above
      // is the one that decides.
      EXPECT_NE(refusal.find(c.message), std::string::npos) << refusal;
    } else {
      EXPECT_EQ(refusal, c.message);
    }
  }
  EXPECT_EQ(Refusal([] { CheckReceiverInvoiceNumber("EXO2024000000001"); }), "");
  // An empty number is named with the word for empty instead of a quoted empty value, and the
  // message names alicibilgileri.ini and "faturano".
  EXPECT_EQ(Refusal([] { CheckReceiverInvoiceNumber(""); }),
            "alicibilgileri.ini dosyasındaki \"faturano\" değeri boş: fatura numarası olarak kullanılamaz (PDF "
            "dosyasının adı ve entegratörde aranan numara odur). Hiçbir şey gönderilmedi.");
  // A blank inside the number is refused with the value quoted.
  EXPECT_NE(Refusal([] { CheckReceiverInvoiceNumber("EXO 1"); }).find("\"EXO 1\" boşluk içeriyor"), std::string::npos);
}

}  // namespace
}  // namespace dazizud
