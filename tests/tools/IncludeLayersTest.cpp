// The layers of the source tree, and the checker that holds every #include to them.
//
// The table below is the allowed matrix: a layer may include its own files and the layers it names,
// and through those everything they may include. Arrows point down only: the engine knows nothing of
// the application, application logic knows nothing of widgets, and rooms of the same rank (reports,
// library) do not include each other. A new folder or file that belongs to no layer fails the test
// until it is placed here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/store/TempDir.h"
#include "tools/IncludeLayers.h"

namespace hadr::tools {
namespace {

constexpr bool kQt = true;

const std::vector<Layer>& SourceLayers() {
    static const std::vector<Layer> layers = {
        // The engine, bottom up. store/file is one folder in three layers: the pager (pages, cache,
        // free-space maps, journal, commit), the catalogue (internal files, table list, system
        // directory) and the tables (records, blobs, B-trees, the store).
        {"store/common", {"store/common/"}, {}},
        {"store/platform", {"store/platform/"}, {"store/common"}},
        {"store/crypto", {"store/crypto/"}, {"store/platform"}},
        {"store/file/pager",
         {"store/file/Page", "store/file/FileHeader", "store/file/FreeSpaceMaps", "store/file/Journal"},
         {"store/crypto"}},
        {"store/file/catalogue",
         {"store/file/InternalFile", "store/file/TableList", "store/file/Catalogue"},
         {"store/file/pager"}},
        {"store/file", {"store/file/"}, {"store/file/catalogue"}},
        {"store/sql", {"store/sql/"}, {"store/file"}},
        {"store/components", {"store/components/"}, {"store/sql"}},
        {"store/maintenance", {"store/maintenance/"}, {"store/components"}},

        // The application rooms (no Qt): core < register < views < analysis < reports, library < admin <
        // app. The administration sits under the shell because hadr-cli and hadr-bench run it without one.
        {"core", {"core/"}, {"store/maintenance"}},
        {"register", {"register/"}, {"core"}},
        {"views", {"views/"}, {"register"}},
        {"analysis", {"analysis/"}, {"views"}},
        {"reports", {"reports/"}, {"analysis"}},
        {"library", {"library/"}, {"analysis"}},
        {"admin", {"admin/"}, {"library"}},
        {"app", {"app/"}, {"reports", "admin"}},

        // Widgets: the shared ones, and each room's over the room and the shared ones. The main window
        // (app/ui) composes the rooms' tabs. The report layer draws with QtGui, below the report widgets.
        {"ui", {"ui/"}, {"core"}, kQt},
        {"register/ui", {"register/ui/"}, {"register", "ui"}, kQt},
        {"views/ui", {"views/ui/"}, {"views", "ui"}, kQt},
        {"analysis/ui", {"analysis/ui/"}, {"analysis", "ui"}, kQt},
        {"reports/render", {"reports/render/"}, {"reports"}, kQt},
        {"reports/ui", {"reports/ui/"}, {"reports/render", "ui"}, kQt},
        {"library/ui", {"library/ui/"}, {"library", "ui"}, kQt},
        {"app/ui", {"app/ui/"}, {"app", "register/ui", "views/ui", "analysis/ui", "reports/ui", "library/ui"}, kQt},

        // Programs beside the window, and developer tools.
        {"cli", {"cli/"}, {"app", "reports/render"}},  // reports render offscreen
        // The SQLite side reads and writes CSV with the same code; the views benchmark times the real grid.
        {"bench", {"bench/"}, {"app", "cli", "views/ui", "reports/render"}, kQt},
        {"fuzz", {"fuzz/"}, {"store/maintenance"}},
        {"tools", {"tools/"}, {"app/ui"}, kQt},

        // Tests sit with the folder they test (tests/ mirrors the tree) and use the support of their
        // level or below.
        {"tests/support/store", {"tests/support/store/"}, {"store/maintenance"}},
        {"tests/support/core", {"tests/support/core/"}, {"core", "tests/support/store"}},
        {"tests/support/register", {"tests/support/register/"}, {"register", "tests/support/core"}},
        {"tests/support/app", {"tests/support/app/"}, {"app", "tests/support/core"}},
        {"tests/support/ui", {"tests/support/ui/"}, {"ui"}, kQt},
        {"tests/store", {"tests/store/"}, {"tests/support/store"}},
        {"tests/core", {"tests/core/"}, {"tests/support/core"}},
        {"tests/ui", {"tests/ui/"}, {"tests/support/ui", "tests/support/core"}, kQt},
        {"tests/register", {"tests/register/"}, {"tests/support/register"}},
        {"tests/register/ui",
         {"tests/register/ui/"},
         {"register/ui", "tests/support/ui", "tests/support/register"},
         kQt},
        {"tests/views", {"tests/views/"}, {"views", "tests/support/core"}},
        {"tests/views/ui", {"tests/views/ui/"}, {"views/ui", "tests/support/ui", "tests/support/core"}, kQt},
        {"tests/analysis", {"tests/analysis/"}, {"analysis", "tests/support/core"}},
        {"tests/analysis/ui",
         {"tests/analysis/ui/"},
         {"analysis/ui", "tests/analysis", "tests/support/ui", "tests/support/core"},
         kQt},
        {"tests/reports", {"tests/reports/"}, {"reports", "tests/support/register"}},
        {"tests/reports/render", {"tests/reports/render/"}, {"reports/render", "tests/support/core"}, kQt},
        {"tests/library", {"tests/library/"}, {"library", "tests/support/core"}},
        {"tests/admin", {"tests/admin/"}, {"admin", "tests/support/core"}},
        {"tests/library/ui", {"tests/library/ui/"}, {"library/ui", "tests/support/ui", "tests/support/core"}, kQt},
        {"tests/app", {"tests/app/"}, {"tests/support/app"}},
        {"tests/app/ui", {"tests/app/ui/"}, {"app/ui", "tests/support/app", "tests/support/ui"}, kQt},
        {"tests/cli", {"tests/cli/"}, {"cli", "tests/support/app"}},
        {"tests/fuzz", {"tests/fuzz/"}, {"fuzz"}},
        {"tests/tools", {"tests/tools/"}, {"tools", "tests/support/store"}},
    };
    return layers;
}

TEST(IncludeLayersTest, TheSourceTreeKeepsToItsLayers) {
    const std::vector<std::string> faults = CheckIncludeLayers(HADR_SOURCE_DIR, SourceLayers());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// The checker on a small tree of its own: engine < room < widgets.
class IncludeCheckerTest : public ::testing::Test {
protected:
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path full = std::filesystem::path(m_root.Path()) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }
    std::vector<std::string> Check() { return CheckIncludeLayers(m_root.Path(), m_layers); }

    quorvane::test::TempDir m_root;
    std::vector<Layer> m_layers = {
        {"engine", {"engine/"}, {"engine/pager"}}, {"engine/pager", {"engine/Page"}, {}},
        {"room", {"room/"}, {"engine"}},           {"other", {"other/"}, {"engine"}},
        {"widgets", {"room/ui/"}, {"room"}, kQt},
    };
};

TEST_F(IncludeCheckerTest, DownwardIncludesPass) {
    Write("engine/PageStore.h", "#pragma once\n");
    Write("engine/Store.h", "#include \"engine/PageStore.h\"\n");
    Write("room/Shell.h", "#include <string>\n#include \"engine/Store.h\"\n#include \"Local.h\"\n");
    Write("room/Local.h", "#pragma once\n");
    Write("room/ui/Window.cpp", "#include <QWidget>\n#include \"room/Shell.h\"\n#include \"engine/Store.h\"\n");
    EXPECT_EQ(Check(), std::vector<std::string>{});
}

TEST_F(IncludeCheckerTest, EveryWrongEdgeIsReportedWithItsLine) {
    Write("engine/PageStore.h", "#pragma once\n\n#include \"engine/Store.h\"\n");  // pager above its store
    Write("engine/Store.h", "// the store\n#include \"room/Shell.h\"\n");          // engine above a room
    Write("room/Shell.h", "#include \"other/Peer.h\"\n#include \"room/ui/Window.h\"\n#include <QString>\n");
    Write("room/ui/Window.h", "#pragma once\n");
    Write("other/Peer.h", "#pragma once\n");
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "engine/PageStore.h:3: engine/pager may not include engine/Store.h (engine)",
                           "engine/Store.h:2: engine may not include room/Shell.h (room)",
                           "room/Shell.h:1: room may not include other/Peer.h (other)",
                           "room/Shell.h:2: room may not include room/ui/Window.h (widgets)",
                           "room/Shell.h:3: room may not include Qt (<QString>)",
                       }));
}

TEST_F(IncludeCheckerTest, FilesOutsideTheTableAndMissingHeadersAreFaults) {
    Write("loose/Thing.cpp", "#include \"engine/Store.h\"\n");
    Write("engine/Store.h", "#include \"engine/Gone.h\"\n");
    Write("build/CMakeCache.txt", "");
    Write("build/generated.cpp", "#include \"room/Shell.h\"\n");  // a build tree is not read
    m_layers.push_back({"broken", {"broken/"}, {"nowhere"}});
    EXPECT_EQ(Check(), (std::vector<std::string>{
                           "layer broken names an unknown layer nowhere",
                           "engine/Store.h:1: includes \"engine/Gone.h\", which is not in the tree",
                           "loose/Thing.cpp: belongs to no layer",
                       }));
}

}  // namespace
}  // namespace hadr::tools
