/*
 * Reads, adds and deletes rows of the library catalogue through a TABSTable dataset. ReadCatalogue
 * walks the list inside a KeepPosition, which turns display updates off and afterwards returns to
 * the row it started on. CataloguePaths builds on ReadCatalogue, and AddCatalogueRow uses those
 * paths to refuse a duplicate before it appends. DeleteCatalogueRows and DeleteSelectedLibrary
 * move the cursor themselves, so they disable and re-enable controls directly, also when an engine
 * error is rethrown.
 */
#include "library/LibraryCatalogue.h"

#include "library/LibraryPaths.h"
#include "library/LibraryTexts.h"
#include "store/common/Value.h"

namespace hadr {

namespace {

// Display updates off and the current row kept (when it is still there) for a walk over the list.
class KeepPosition {
public:
    // The bookmark is read in the initializer list, so it is taken before CheckBrowseMode runs in
    // the body.
    explicit KeepPosition(quorvane::TABSTable& list) : m_list(list), m_position(list.GetBookmark()) {
        m_list.CheckBrowseMode();
        m_list.DisableControls();
    }
    // Going back happens only when a bookmark was taken and is still valid, for example when the
    // row was not deleted meanwhile. Any error is swallowed so that EnableControls still runs and
    // no exception leaves the destructor.
    ~KeepPosition() {
        try {
            if (m_position && m_list.BookmarkValid(m_position)) m_list.GotoBookmark(m_position);
        } catch (...) {
        }
        m_list.EnableControls();
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    quorvane::TABSTable& m_list;
    quorvane::TBookmark m_position;
};

}  // namespace

std::vector<CatalogueRow> ReadCatalogue(quorvane::TABSTable& libList) {
    const KeepPosition keep(libList);
    std::vector<CatalogueRow> rows;
    for (libList.First(); !libList.Eof(); libList.Next()) {
        rows.push_back({libList.FieldByName("Service").AsString(), libList.FieldByName("UserName").AsString(),
                        libList.FieldByName("DateSet").AsDate()});
    }
    return rows;
}

std::vector<std::string> CataloguePaths(quorvane::TABSTable& libList) {
    std::vector<std::string> paths;
    for (const CatalogueRow& row : ReadCatalogue(libList)) paths.push_back(row.service);
    return paths;
}

// An existing row whose Service matches by SameCataloguePath makes this return false before
// anything is appended. If setting a field or posting throws, Cancel drops the half-made row
// before the error is rethrown.
bool AddCatalogueRow(quorvane::TABSTable& libList, const std::string& path, int32_t today) {
    for (const std::string& service : CataloguePaths(libList))
        if (SameCataloguePath(service, path)) return false;
    libList.Append();
    try {
        libList.FieldByName("Service").SetAsString(path);
        libList.FieldByName("UserName").SetAsString(LibraryDisplayName(path));
        libList.FieldByName("DateSet").SetAsDate(today);
        libList.Post();
    } catch (...) {
        libList.Cancel();
        throw;
    }
    return true;
}

int DeleteCatalogueRows(quorvane::TABSTable& libList, const std::string& path) {
    libList.CheckBrowseMode();
    libList.DisableControls();
    int deleted = 0;
    try {
        libList.First();
        // Next runs only for kept rows, so the loop counts on Delete leaving the cursor on the
        // following row or at Eof. Two matching rows in a row are both deleted.
        while (!libList.Eof()) {
            if (SameCataloguePath(libList.FieldByName("Service").AsString(), path)) {
                libList.Delete();
                ++deleted;
            } else {
                libList.Next();
            }
        }
        // The walk ends on the first row, because the row that was current before may have been
        // deleted.
        libList.First();
    } catch (...) {
        libList.EnableControls();
        throw;
    }
    libList.EnableControls();
    return deleted;
}

bool DeleteSelectedLibrary(UserInterface& ui, quorvane::TABSTable& libList) {
    // No and Cancel both return false, as does an inactive or empty list, which is never asked.
    if (!libList.Active() || libList.IsEmpty()) return false;
    const std::string service = libList.FieldByName("Service").AsString();
    const ConfirmAnswer answer = ui.AskYesNoCancel(LibraryText::kDeletePrefix + service + LibraryText::kDeleteSuffix);
    if (answer != ConfirmAnswer::kYes) return false;
    libList.DisableControls();
    try {
        libList.Delete();
    } catch (...) {
        libList.EnableControls();
        throw;
    }
    libList.EnableControls();
    return true;
}

}  // namespace hadr
