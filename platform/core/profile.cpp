// SPDX-License-Identifier: MIT
// The session profile: entries of bytes by application and key, which the
// driver holds (driver.h) where a new start of the program in the same place
// finds them.
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

bool GoodName(PCSZ name) {
  if (!name) return false;
  const std::size_t n = std::strlen(name);
  if (n == 0 || n > PRF_MAXNAME) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x21 || c > 0x7E || c == '/') return false;
  }
  return true;
}

// The driver that holds the session profile, or null for another profile,
// a bad application name or no window system yet.
Driver* Holder(HINI hini, PCSZ app) {
  if (hini != HINI_SESSIONPROFILE || !GoodName(app)) return nullptr;
  return S().driver.get();
}

std::string EntryName(PCSZ app, PCSZ key) {
  return std::string(app) + '/' + key;
}

}  // namespace

}  // namespace pm::core

using namespace pm::core;

BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG size) {
  pm::Driver* driver = Holder(hini, app);
  if (!driver) return FALSE;
  if (!key) {
    if (data) return FALSE;
    const std::string prefix = std::string(app) + '/';
    std::vector<std::string> gone;
    for (const auto& [name, bytes] : driver->SessionEntries())
      if (name.compare(0, prefix.size(), prefix) == 0) gone.push_back(name);
    for (const std::string& name : gone) driver->SetSessionEntry(name, nullptr);
    return TRUE;
  }
  if (!GoodName(key) || size > PRF_MAXDATA) return FALSE;
  if (!data) {
    driver->SetSessionEntry(EntryName(app, key), nullptr);
    return TRUE;
  }
  const std::string bytes(static_cast<const char*>(data), size);
  driver->SetSessionEntry(EntryName(app, key), &bytes);
  return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* size) {
  if (!size) return FALSE;
  const ULONG room = *size;
  *size = 0;
  pm::Driver* driver = Holder(hini, app);
  if (!driver || !GoodName(key)) return FALSE;
  const auto& entries = driver->SessionEntries();
  const auto it = entries.find(EntryName(app, key));
  if (it == entries.end() || it->second.size() > room || (!buffer && !it->second.empty())) return FALSE;
  if (!it->second.empty()) std::memcpy(buffer, it->second.data(), it->second.size());
  *size = static_cast<ULONG>(it->second.size());
  return TRUE;
}
