/*
 * Makes a throwaway certificate chain in memory with OpenSSL and writes it out as three PEM files.
 * The constructor first signs the authority's certificate with the authority's own key, then signs
 * the server's certificate with that same key. The authority's private key is never written, so
 * nothing more can be signed once the constructor returns. The two instances live as long as the
 * process and share one temporary folder, where the name in front of each file keeps them apart.
 */
#include "tests/support/TestAuthority.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace testsupport {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

Key newKey() {
  Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) throw std::runtime_error("test authority: no key");
  return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) throw std::runtime_error("test authority: bad extension");
  X509_add_ext(cert, ext, -1);
  // X509_add_ext stores a copy, so the extension made here still has to be freed.
  X509_EXTENSION_free(ext);
}

// A certificate for `key` named `commonName`, signed by `issuerKey` (itself when
// `issuer` is null).
Cert newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial,
                    bool authority) {
  Cert cert(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 version 3, the one that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // The start lies an hour back, so a small clock difference does not make the certificate "not
  // yet valid".
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  X509_set_pubkey(cert.get(), key);
  X509* signer = issuer ? issuer : cert.get();
  if (authority) {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
    addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // A client that connects by address looks for an IP entry; a DNS entry or the common name
    // would not do for 127.0.0.1.
    addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
  }
  // "hash" is computed from the subject's public key, so X509_set_pubkey has to come before this.
  addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  // The signature covers all the fields and extensions set above, so signing comes last.
  if (!X509_sign(cert.get(), issuerKey, EVP_sha256())) throw std::runtime_error("test authority: signing failed");
  return cert;
}

// Either `cert` or `key` may be null and is then left out. The key is written unencrypted, as no
// cipher is given.
void writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) throw std::runtime_error("test authority: cannot write " + path);
  if (cert) PEM_write_X509(f, cert);
  if (key) PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

TempDir& folder() {
  static TempDir dir;  // removed when the process ends
  return dir;
}

}  // namespace

TestAuthority::TestAuthority(const std::string& name) {
  Key caKey = newKey(), serverKey = newKey();
  Cert ca = newCertificate(caKey.get(), ("appshell test authority " + name).c_str(), nullptr, caKey.get(), 1, true);
  Cert server = newCertificate(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), 2, false);
  caFile_ = folder().file(name + "-ca.pem");
  certFile_ = folder().file(name + "-server.pem");
  keyFile_ = folder().file(name + "-server.key");
  writePem(caFile_, ca.get(), nullptr);
  writePem(certFile_, server.get(), nullptr);
  writePem(keyFile_, nullptr, serverKey.get());
}

const TestAuthority& TestAuthority::shared() {
  static const TestAuthority authority("trusted");
  return authority;
}

const TestAuthority& TestAuthority::stranger() {
  static const TestAuthority authority("stranger");
  return authority;
}

}  // namespace testsupport
