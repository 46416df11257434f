#include "storage/password_credential.h"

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

bool VerifyPasswordCredential(std::string_view typed, std::string_view stored) {
  if (stored.empty()) return false;
  if (IsHashedCredential(stored)) {
    // The stored text is hashed with the typed one; typing the hash itself
    // hashes to something else and fails like any wrong password.
    if (!SodiumReady() || stored.size() >= crypto_pwhash_STRBYTES) return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    stored.copy(buffer, stored.size());
    return crypto_pwhash_str_verify(buffer, typed.data(), typed.size()) == 0;
  }
  // A plain password stored before credentials existed.
  if (typed.size() != stored.size() || !SodiumReady()) return false;
  return sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0;
}

}  // namespace kestrova
