#include "store/maintenance/TemporaryDatabase.h"

#include "store/components/TABSSession.h"
#include "store/platform/System.h"

namespace quorvane {

namespace {
constexpr uint32_t kNameNumbers = 1000000;
}  // namespace

TemporaryDatabase::TemporaryDatabase(const char* namePrefix, const TABSDatabase& like, const std::string& fileName,
                                     const std::string& password)
    : m_database(std::make_unique<TABSDatabase>()) {
    m_database->SetSessionName(like.SessionName());
    // A name another component of the session already has would be refused: draw again.
    std::string name;
    do {
        name = namePrefix + std::to_string(RandomBelow(kNameNumbers));
    } while (m_database->Session().FindDatabase(name) != nullptr);
    m_database->SetDatabaseName(name);
    m_database->SetFileSystem(like.StoreFileSystem());
    m_database->SetDatabaseFileName(fileName);
    m_database->SetPassword(password);
    m_database->SetSilentMode(true);
}

TemporaryDatabase::~TemporaryDatabase() {
    try {
        m_database->Close();
    } catch (...) {
        // Closing releases the connection whatever the datasets did.
    }
}

}  // namespace quorvane
