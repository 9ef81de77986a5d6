// The private certificate authority of the tests, made with the OpenSSL C API: EC P-256
// keys (fast to generate), certificates valid from a day ago unless they must be expired.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Signs a certificate for key; issuer null makes it self-signed.
Cert MakeCert(const CertPlan& plan, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key) {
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
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(plan.common_name.c_str()),
                             -1, -1, 0);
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
  Check(X509_sign(cert.get(), issuer_key != nullptr ? issuer_key : key, EVP_sha256()) > 0, "signing");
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
  return {{NID_basic_constraints, "critical,CA:FALSE"},
          {NID_key_usage, "critical," + key_usage},
          {NID_ext_key_usage, eku},
          {NID_subject_alt_name, san},
          {NID_subject_key_identifier, "hash"},
          {NID_authority_key_identifier, "keyid:always"}};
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
