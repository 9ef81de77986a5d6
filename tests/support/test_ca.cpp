// The private certificate authority of the tests, made with the OpenSSL C API: EC P-256
// keys (fast to generate), certificates valid from a day ago unless they must be expired.
#include <arpa/inet.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/support/certificate_cases.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud::testing {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
struct FileClose {
  void operator()(FILE* f) const { std::fclose(f); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

constexpr long kDay = 24L * 60 * 60;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test CA: ") + what + " failed");
}

Key NewKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

struct CertPlan {
  std::string common_name;
  long not_before = -kDay;  // seconds from now
  long not_after = 365 * kDay;
  std::vector<std::pair<int, std::string>> extensions;  // NID, OpenSSL config value
};

// What only the name cases' certificates carry.
struct NamePlan {
  std::vector<std::string> more_common_names;  // after the plan's common name, in this order
  std::vector<std::string> alt_names;          // "DNS:<name>", "IP:<address>"; may hold a NUL
};

// A subjectAltName built entry by entry ("DNS:<name>", "IP:<address>"): OpenSSL's text form
// cannot carry a NUL byte inside a name.
void AddAltNames(X509* cert, const std::vector<std::string>& entries) {
  GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
  Check(names != nullptr, "sk_GENERAL_NAME_new_null");
  for (const std::string& entry : entries) {
    GENERAL_NAME* general = GENERAL_NAME_new();
    Check(general != nullptr, "GENERAL_NAME_new");
    if (entry.starts_with("DNS:")) {
      ASN1_IA5STRING* dns = ASN1_IA5STRING_new();
      Check(dns != nullptr && ASN1_STRING_set(dns, entry.data() + 4, static_cast<int>(entry.size() - 4)) == 1,
            "DNS entry");
      GENERAL_NAME_set0_value(general, GEN_DNS, dns);
    } else {
      unsigned char address[16];
      const std::string text = entry.substr(3);
      const bool v6 = text.find(':') != std::string::npos;
      Check(inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), address) == 1, "IP entry");
      ASN1_OCTET_STRING* ip = ASN1_OCTET_STRING_new();
      Check(ip != nullptr && ASN1_OCTET_STRING_set(ip, address, v6 ? 16 : 4) == 1, "IP entry");
      GENERAL_NAME_set0_value(general, GEN_IPADD, ip);
    }
    sk_GENERAL_NAME_push(names, general);
  }
  Check(X509_add1_ext_i2d(cert, NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT) == 1, "subjectAltName");
  GENERAL_NAMES_free(names);
}

// The shape of an ECDSA signature: r and s are 32-byte numbers, and about one signature in 128
// has one below 2^248, which DER writes shorter. wine's certificate engine judges such a
// signature invalid (Windows and OpenSSL do not), so a run whose random signature came out
// short saw "The certificate is invalid" for that certificate in every attempt. Every
// certificate is signed again until its signature has the shape asked for: the verdicts no
// longer depend on chance, and one certificate carries the short shape on purpose.
enum class SignatureShape { kFullLength, kShortInteger };

SignatureShape ShapeOf(X509* cert) {
  const ASN1_BIT_STRING* signature = nullptr;
  X509_get0_signature(&signature, nullptr, cert);
  const unsigned char* der = signature->data;
  ECDSA_SIG* numbers = d2i_ECDSA_SIG(nullptr, &der, signature->length);
  Check(numbers != nullptr, "reading the signature");
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(numbers, &r, &s);
  const bool short_integer = BN_num_bytes(r) < 32 || BN_num_bytes(s) < 32;
  ECDSA_SIG_free(numbers);
  return short_integer ? SignatureShape::kShortInteger : SignatureShape::kFullLength;
}

// Signs a certificate for key; issuer null makes it self-signed.
Cert MakeCert(const CertPlan& plan, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key,
              const NamePlan& names = {}, SignatureShape shape = SignatureShape::kFullLength) {
  static long serial = 1000;
  Cert cert(X509_new());
  Check(cert != nullptr, "X509_new");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), plan.not_before);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), plan.not_after);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("DAzizud tests"), -1, -1, 0);
  std::vector<std::string> common_names = {plan.common_name};
  common_names.insert(common_names.end(), names.more_common_names.begin(), names.more_common_names.end());
  for (const std::string& common_name : common_names) {
    // The length given, so a NUL byte inside stays part of the name.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name.data()),
                               static_cast<int>(common_name.size()), -1, 0);
  }
  X509* signer = issuer != nullptr ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, signer, cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] : plan.extensions) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    Check(ext != nullptr, "certificate extension");
    X509_add_ext(cert.get(), ext, -1);
    X509_EXTENSION_free(ext);
  }
  if (!names.alt_names.empty()) AddAltNames(cert.get(), names.alt_names);
  do {
    Check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "signing");
  } while (ShapeOf(cert.get()) != shape);
  return cert;
}

void WritePem(const std::string& path, const std::vector<X509*>& chain) {
  std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "w"));
  Check(file != nullptr, "writing a certificate");
  for (X509* cert : chain) Check(PEM_write_X509(file.get(), cert) == 1, "PEM_write_X509");
}

void WriteKey(const std::string& path, EVP_PKEY* key) {
  std::unique_ptr<FILE, FileClose> file(std::fopen(path.c_str(), "w"));
  Check(file != nullptr, "writing a key");
  Check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM_write_PrivateKey");
}

std::vector<std::pair<int, std::string>> LeafExtensions(const std::string& san, const std::string& eku,
                                                        const std::string& key_usage) {
  std::vector<std::pair<int, std::string>> extensions = {{NID_basic_constraints, "critical,CA:FALSE"},
                                                         {NID_key_usage, "critical," + key_usage},
                                                         {NID_ext_key_usage, eku},
                                                         {NID_subject_key_identifier, "hash"},
                                                         {NID_authority_key_identifier, "keyid:always"}};
  if (!san.empty()) extensions.push_back({NID_subject_alt_name, san});
  return extensions;
}

// The certificates of the name cases (certificate_cases.h): one key for all of them, since
// only their names differ.
void MakeNameCertificates(const std::string& base, X509* ca_cert, EVP_PKEY* ca_key) {
  Key key = NewKey();
  for (const NameCertificate& named : NameCertificates()) {
    const CertPlan plan{named.common_names.front(), -kDay, 365 * kDay,
                        LeafExtensions("", "serverAuth", "digitalSignature,keyEncipherment")};
    const NamePlan names{{named.common_names.begin() + 1, named.common_names.end()}, named.alt_names};
    Cert cert = MakeCert(plan, key.get(), ca_cert, ca_key, names);
    WritePem(base + named.name + ".pem", {cert.get(), ca_cert});
    WriteKey(base + named.name + ".key", key.get());
  }
}

// Made once per test process; the folder goes when the process ends.
const std::string& CaFolder() {
  static const TempDir folder;
  static const bool made = [] {
    const std::string base = folder.Path() + "/";
    Key ca_key = NewKey();
    CertPlan ca_plan{"DAzizud Test CA", -kDay, 3650 * kDay,
                     {{NID_basic_constraints, "critical,CA:TRUE"},
                      {NID_key_usage, "critical,keyCertSign,cRLSign"},
                      {NID_subject_key_identifier, "hash"}}};
    Cert ca_cert = MakeCert(ca_plan, ca_key.get(), nullptr, nullptr);
    WritePem(base + "ca.pem", {ca_cert.get()});

    const std::string local = "DNS:localhost,IP:127.0.0.1";
    const std::string usage = "digitalSignature,keyEncipherment";
    struct Leaf {
      const char* name;
      CertPlan plan;
      bool self_signed;
    };
    const Leaf leaves[] = {
        {"server", {"localhost", -kDay, 365 * kDay, LeafExtensions(local, "serverAuth", usage)}, false},
        {"expired", {"localhost", -30 * kDay, -kDay, LeafExtensions(local, "serverAuth", usage)}, false},
        {"wronghost",
         {"wrong.example.invalid", -kDay, 365 * kDay, LeafExtensions("DNS:wrong.example.invalid", "serverAuth", usage)},
         false},
        // A certificate for client authentication only: no TLS server may present it.
        {"wrongusage", {"localhost", -kDay, 365 * kDay, LeafExtensions(local, "clientAuth", usage)}, false},
        {"selfsigned",
         {"localhost", -kDay, 365 * kDay,
          {{NID_basic_constraints, "critical,CA:FALSE"},
           {NID_key_usage, "critical," + usage},
           {NID_ext_key_usage, "serverAuth"},
           {NID_subject_alt_name, local}}},
         true},
    };
    for (const Leaf& leaf : leaves) {
      Key key = NewKey();
      Cert cert = leaf.self_signed ? MakeCert(leaf.plan, key.get(), nullptr, nullptr)
                                   : MakeCert(leaf.plan, key.get(), ca_cert.get(), ca_key.get());
      if (leaf.self_signed) WritePem(base + leaf.name + ".pem", {cert.get()});
      else WritePem(base + leaf.name + ".pem", {cert.get(), ca_cert.get()});
      WriteKey(base + leaf.name + ".key", key.get());
    }

    // Chain shapes: the leaf alone (the client must find its issuer itself), and a leaf under
    // an intermediate authority, sent with it or without it.
    Key leaf_key = NewKey();
    Cert alone = MakeCert({"localhost", -kDay, 365 * kDay, LeafExtensions(local, "serverAuth", usage)},
                          leaf_key.get(), ca_cert.get(), ca_key.get());
    WritePem(base + "leaf-only.pem", {alone.get()});
    Cert short_signature = MakeCert({"localhost", -kDay, 365 * kDay, LeafExtensions(local, "serverAuth", usage)},
                                    leaf_key.get(), ca_cert.get(), ca_key.get(), {}, SignatureShape::kShortInteger);
    WritePem(base + "short-signature.pem", {short_signature.get(), ca_cert.get()});
    WriteKey(base + "short-signature.key", leaf_key.get());
    WriteKey(base + "leaf-only.key", leaf_key.get());
    Key intermediate_key = NewKey();
    Cert intermediate = MakeCert({"DAzizud Test Intermediate CA", -kDay, 3650 * kDay,
                                  {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                                   {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                   {NID_subject_key_identifier, "hash"},
                                   {NID_authority_key_identifier, "keyid:always"}}},
                                 intermediate_key.get(), ca_cert.get(), ca_key.get());
    Cert under = MakeCert({"localhost", -kDay, 365 * kDay, LeafExtensions(local, "serverAuth", usage)},
                          leaf_key.get(), intermediate.get(), intermediate_key.get());
    WritePem(base + "intermediate.pem", {under.get(), intermediate.get()});
    WriteKey(base + "intermediate.key", leaf_key.get());
    WritePem(base + "intermediate-missing.pem", {under.get()});
    WriteKey(base + "intermediate-missing.key", leaf_key.get());

    MakeNameCertificates(base, ca_cert.get(), ca_key.get());
    return true;
  }();
  (void)made;
  return folder.Path();
}

}  // namespace

const TestCa& TestCa::Get() {
  static const TestCa ca;
  CaFolder();
  return ca;
}

std::string TestCa::Folder() const { return CaFolder(); }
std::string TestCa::CaFile() const { return Folder() + "/ca.pem"; }
std::string TestCa::CertFile(const std::string& name) const { return Folder() + "/" + name + ".pem"; }
std::string TestCa::KeyFile(const std::string& name) const { return Folder() + "/" + name + ".key"; }

}  // namespace dazizud::testing
