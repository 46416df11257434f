#include "core/storage/password_credential.h"

#include <sodium.h>

#include <mutex>

namespace kestrova {

namespace {

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

}  // namespace

bool IsHashedCredential(std::string_view stored) {
  return stored.substr(0, kCredentialPrefix.size()) == kCredentialPrefix;
}

std::optional<std::string> MakePasswordCredential(std::string_view password) {
  if (!SodiumReady()) return std::nullopt;
  char out[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return std::string(out);
}

CredentialCheck CheckPasswordCredential(std::string_view typed, std::string_view stored) {
  if (stored.empty()) return CredentialCheck::Refused;
  if (IsHashedCredential(stored)) {
    if (!SodiumReady()) return CredentialCheck::Refused;
    if (stored.size() >= crypto_pwhash_STRBYTES) return CredentialCheck::Unusable;
    char buffer[crypto_pwhash_STRBYTES] = {};
    stored.copy(buffer, stored.size());
    // The time and memory of a verification come from the stored text itself;
    // only the limits this program hashes with are let through.
    if (crypto_pwhash_str_needs_rehash(buffer, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
      return CredentialCheck::Unusable;
    // The stored text is hashed with the typed one; typing the hash itself
    // hashes to something else and fails like any wrong password.
    return crypto_pwhash_str_verify(buffer, typed.data(), typed.size()) == 0
               ? CredentialCheck::Accepted
               : CredentialCheck::Refused;
  }
  // A plain password stored before credentials existed.
  if (typed.size() != stored.size() || !SodiumReady()) return CredentialCheck::Refused;
  return sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0 ? CredentialCheck::Accepted
                                                                       : CredentialCheck::Refused;
}

bool VerifyPasswordCredential(std::string_view typed, std::string_view stored) {
  return CheckPasswordCredential(typed, stored) == CredentialCheck::Accepted;
}

}  // namespace kestrova
