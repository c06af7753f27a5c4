#include "store/components/TABSLocalSession.h"

#include "store/components/StoreConnections.h"
#include "store/platform/File.h"

namespace quorvane {

TABSLocalSession::TABSLocalSession(const Parameters& parameters)
    : m_multiUser(parameters.options.multiUser), m_sessionName(parameters.sessionName) {
    m_store = Store::Open(*parameters.fileSystem, parameters.fileName, parameters.options);
    StoreConnections::Connection connection = StoreConnections::Connect(
        *m_store, m_multiUser, *parameters.fileSystem, parameters.fileSystem->CanonicalPath(parameters.fileName));
    m_connectionId = connection.id;
    // A store shared with a writing connection of this process stays read only for this one if asked so.
    m_readOnly = parameters.options.readOnly || m_store->IsReadOnly() || connection.readOnly;
}

TABSLocalSession::~TABSLocalSession() {
    StoreConnections::Disconnect(*m_store, m_connectionId);
}

}  // namespace quorvane
