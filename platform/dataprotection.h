// Data protection with the current user's scope: secrets sealed with a key
// that only this user can read. The key is a random 32-byte key in a file of
// the user's data folder, readable and writable by the user alone, created on
// first use; sealing is libsodium's secretbox (XSalsa20-Poly1305) with a fresh
// random nonce each time.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// The sealed form of a text; nothing when the key cannot be made or read.
// The key is made only when its file does not exist at all.
std::optional<std::vector<unsigned char>> protectText(const std::string& text);
// The text again; nothing when the data was not sealed with this user's key
// or was changed, and when the key cannot be read (opening never makes a key).
std::optional<std::string> unprotectText(const std::vector<unsigned char>& sealed);

// What keeps the key file from being used, found without making or changing it.
enum class KeyFault { None, Missing, NotAFile, WrongSize, OpenToOthers, NotOwner, Unreadable };
// error (when given) receives the errno behind Unreadable.
KeyFault protectionKeyFault(int* error = nullptr);
// The fault in words for the user, to follow "The key file ... ".
std::string keyFaultText(KeyFault fault, int error);

// Where the key lives. Tests point it elsewhere; an empty text goes back to
// the default (the user's data folder, "protection.key").
std::string protectionKeyFile();
void setProtectionKeyFile(const std::string& path);

}  // namespace platform
