// SPDX-License-Identifier: MIT
// The session profile's entries as the page's session storage holds them:
// one line each, the entry's name, a tab and its bytes in hexadecimal
// digits (0-9, a-f). The storage is the user's to change: what is read back
// is an entry only in that form and within the profile's bounds.
#pragma once

#include <map>
#include <string>

namespace pm::web {

// The bytes as lowercase hexadecimal digits, two a byte.
std::string SessionHex(const std::string& bytes);

// The entries of `lines`; a line of another form, a name longer than an
// application's and a key's, or more bytes than an entry holds, is none.
std::map<std::string, std::string> ReadSessionLines(const std::string& lines);

}  // namespace pm::web
