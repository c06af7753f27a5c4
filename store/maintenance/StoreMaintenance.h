// RepairDatabase and ChangePassword of TABSDatabase: a rebuild of the store into its name + ".tmp"
// (StoreRebuild.h) and, when it succeeds, the new file put in the store's place.
//
// The component must have a DatabaseName ("Database name missing") and be closed ("Cannot perform this
// operation on an open database"); both are refused before anything else happens. Then Before is
// called, the error text cleared, the store rebuilt, and After called at the very end whatever the
// outcome (also when an error is raised).
//
// The swap: the new file was flushed when its last change was committed; one rename replaces the store
// by it and makes the folder entry durable, so that at every moment one complete store exists under the
// store's name. Until then the store file is untouched; whenever the operation fails or raises (the
// rename included) the ".tmp" file is removed. A ".tmp" file left by an earlier attempt is replaced.
//
// Repair: true when the store was replaced; the error text keeps one line per record or field lost.
// When it fails the error text says why ("Unknown error" when nothing else did).
// Password change: true when the store was replaced; the component's Password and CipherAlgorithm
// then hold the new ones. An empty new password makes a plain store.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

class TABSDatabase;

bool RepairStore(TABSDatabase& database, std::string& errorText);
bool ChangeStorePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                         std::string& errorText);

}  // namespace quorvane
