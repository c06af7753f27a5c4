// A copy of a store file taken between two commits, for backups. No password is needed: the copy is
// the file's bytes, encrypted as the store is.
//
// The copy is made while this copy holds the store's header lock (the lock a writer holds for the
// whole of its transaction, commit included; taken with the writers' retries), so no commit of any
// process can change the file meanwhile: the copy is the store as its last commit left it.
//
// It goes to `target` + ".part" in the target's folder (with the store's permissions), is flushed, and
// then replaces `target` in one rename: a copy that fails, or a process killed while copying, leaves
// `target` as it was. A failed copy removes its ".part"; one left by a killed process is replaced by
// the next copy.
//
// Refused before anything is written:
//  - a file that is not a store: "Invalid file format..." (10470), as opening it would;
//  - a store with an unfinished commit (its state byte says a commit is being written, or a complete
//    rollback journal of it lies beside it): kUnfinishedCommit. Copied, it would hold half of that
//    commit; opening the store once rolls the commit back;
//  - "Database is locked" (20230) when the header lock stays taken.
// Other failures throw the file errors of the file system, whose texts name the file and the system's
// error.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "store/platform/File.h"

namespace quorvane {

inline constexpr char kPartialCopySuffix[] = ".part";

// `progress` (may be empty) is called with 0..100 as the bytes go over.
void CopyStoreFile(FileSystem& fs, const std::string& source, const std::string& target,
                   const std::function<void(int percentDone)>& progress = {});

}  // namespace quorvane
