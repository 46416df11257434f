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

// Whether typed matches the stored credential. A typed text equal to a stored
// hash never verifies; an empty stored value verifies nothing.
bool VerifyPasswordCredential(std::string_view typed, std::string_view stored);

bool IsHashedCredential(std::string_view stored);

}  // namespace kestrova
