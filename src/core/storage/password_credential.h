// Password credentials of the accounts: a salted, slow one-way hash (Argon2id
// at libsodium's interactive limits) kept as its self-describing text, checked
// in constant time. A stored value without the "$argon2id$" prefix is a plain
// password from before and is compared byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::string_view kCredentialPrefix = "$argon2id$";

// The credential text of a password; nullopt when the library cannot run
// (not initialised, out of memory).
std::optional<std::string> MakePasswordCredential(std::string_view password);

enum class CredentialCheck {
  Accepted,
  Refused,
  // A hash text that cannot be checked: malformed, too long, or with cost
  // parameters other than the ones this program hashes with. Such a text is
  // never handed to the hash, which would run for as long as it says.
  Unusable,
};

// Checks typed against the stored credential. A typed text equal to a stored
// hash never verifies; an empty stored value verifies nothing.
CredentialCheck CheckPasswordCredential(std::string_view typed, std::string_view stored);

// Whether the check accepts typed.
bool VerifyPasswordCredential(std::string_view typed, std::string_view stored);

bool IsHashedCredential(std::string_view stored);

}  // namespace kestrova
