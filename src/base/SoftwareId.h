#pragma once

namespace kv {

// The identification handed to JVInit: the data provider's two registration numbers, the
// product's four-letter short form and its version, joined by "/". A build for a registered
// product sets KELVANE_SOFTWARE_ID.
#ifndef KELVANE_SOFTWARE_ID
#define KELVANE_SOFTWARE_ID "UNREGISTERED/UNREGISTERED/KELV/Ver1.20"
#endif
inline constexpr const char* kSoftwareId = KELVANE_SOFTWARE_ID;

}  // namespace kv
