#include "support/pki.h"

#include <cstdlib>
#include <memory>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace support {

namespace {

EVP_PKEY* new_key() { return EVP_EC_gen("P-256"); }

std::string pem_cert(X509* cert) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(b, cert);
  char* data = nullptr;
  long n = BIO_get_mem_data(b, &data);
  std::string out(data, static_cast<std::size_t>(n));
  BIO_free(b);
  return out;
}

std::string pem_key(EVP_PKEY* key) {
  BIO* b = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long n = BIO_get_mem_data(b, &data);
  std::string out(data, static_cast<std::size_t>(n));
  BIO_free(b);
  return out;
}

void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) std::abort();
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

X509* make(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key, long serial,
           const Dates& dates = Dates::current()) {
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
  ASN1_TIME_set(X509_getm_notBefore(cert), std::chrono::system_clock::to_time_t(dates.not_before));
  ASN1_TIME_set(X509_getm_notAfter(cert), std::chrono::system_clock::to_time_t(dates.not_after));
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
  (void)issuer_key;
  return cert;
}

std::string alt_names(const std::vector<std::string>& dns, const std::vector<std::string>& ips) {
  std::string san;
  for (const auto& d : dns) san += (san.empty() ? "" : ",") + std::string("DNS:") + d;
  for (const auto& i : ips) san += (san.empty() ? "" : ",") + std::string("IP:") + i;
  return san;
}

long next_serial() {
  static long serial = 1000;
  return ++serial;
}

}  // namespace

Dates Dates::current() {
  auto now = std::chrono::system_clock::now();
  return {now - std::chrono::hours(1), now + std::chrono::hours(24 * 30)};
}

Pki::Pki() {
  EVP_PKEY* key = new_key();
  X509* cert = make(key, "cabwright test authority", nullptr, key, next_serial());
  add_ext(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
  add_ext(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  add_ext(cert, cert, NID_subject_key_identifier, "hash");
  X509_sign(cert, key, EVP_sha256());
  ca_ = {pem_cert(cert), pem_key(key)};
  X509_free(cert);
  EVP_PKEY_free(key);
}

KeyPair Pki::leaf(const std::vector<std::string>& dns, const std::vector<std::string>& ips,
                  const Dates& dates) const {
  BIO* cb = BIO_new_mem_buf(ca_.cert_pem.data(), static_cast<int>(ca_.cert_pem.size()));
  X509* ca = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
  BIO_free(cb);
  BIO* kb = BIO_new_mem_buf(ca_.key_pem.data(), static_cast<int>(ca_.key_pem.size()));
  EVP_PKEY* ca_key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
  BIO_free(kb);

  EVP_PKEY* key = new_key();
  X509* cert = make(key, dns.empty() ? "test server" : dns.front(), ca, ca_key, next_serial(), dates);
  add_ext(cert, ca, NID_basic_constraints, "critical,CA:FALSE");
  add_ext(cert, ca, NID_ext_key_usage, "serverAuth");
  add_ext(cert, ca, NID_subject_alt_name, alt_names(dns, ips));
  add_ext(cert, ca, NID_authority_key_identifier, "keyid");
  X509_sign(cert, ca_key, EVP_sha256());
  KeyPair out{pem_cert(cert), pem_key(key)};
  X509_free(cert);
  X509_free(ca);
  EVP_PKEY_free(key);
  EVP_PKEY_free(ca_key);
  return out;
}

KeyPair Pki::self_signed(const std::vector<std::string>& dns, const std::vector<std::string>& ips) {
  EVP_PKEY* key = new_key();
  X509* cert = make(key, dns.empty() ? "stranger" : dns.front(), nullptr, key, next_serial());
  add_ext(cert, cert, NID_subject_alt_name, alt_names(dns, ips));
  X509_sign(cert, key, EVP_sha256());
  KeyPair out{pem_cert(cert), pem_key(key)};
  X509_free(cert);
  EVP_PKEY_free(key);
  return out;
}

}  // namespace support
