// A database component a rebuild makes for itself over the new store file: named by a prefix
// ("TempDatabase", "TempDb") followed by a random number from 0 to 999999, registered in the same
// session as the component being rebuilt, silent, and closed and freed when the object goes.
#pragma once

#include <memory>
#include <string>

#include "store/components/TABSDatabase.h"

namespace quorvane {

class TemporaryDatabase {
public:
    // Takes the session and file system of `like`; the caller sets what else it needs.
    TemporaryDatabase(const char* namePrefix, const TABSDatabase& like, const std::string& fileName,
                      const std::string& password);
    ~TemporaryDatabase();
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    TABSDatabase& operator*() { return *m_database; }
    TABSDatabase* operator->() { return m_database.get(); }

private:
    std::unique_ptr<TABSDatabase> m_database;
};

}  // namespace quorvane
