// A certificate authority made for this test process, and a server certificate
// it signed for 127.0.0.1 and localhost. Local https servers present the server
// certificate; the client trusts the authority through the build setting
// `extra_ca_file`, with verification left on.
#pragma once

#include <string>

namespace testsupport {

class TestAuthority {
 public:
  // The one authority of the process, made (and written to PEM files in a
  // temporary folder) on first use.
  static const TestAuthority& shared();

  const std::string& caFile() const { return caFile_; }             // the authority's certificate
  const std::string& certificateFile() const { return certFile_; }  // the server's certificate
  const std::string& keyFile() const { return keyFile_; }           // the server's private key

  // A second, unrelated authority with its own server certificate, which the
  // client does not trust.
  static const TestAuthority& stranger();

 private:
  explicit TestAuthority(const std::string& name);
  std::string caFile_, certFile_, keyFile_;
};

}  // namespace testsupport
