// The include checker behind the layer test (tests/tools/IncludeLayersTest.cpp): reads every #include of
// a source tree and reports each one that crosses the layers the wrong way.
//
// A layer is a set of path prefixes relative to the root ("core/" for a folder, "store/file/Page" for the
// files whose names start so); a file belongs to the layer with the longest prefix that matches it. A
// layer may include its own files, the layers it names and, through them, everything those may
// include. A quoted include names a file from the root ("store/file/Page.h") or, failing that, beside
// the including file. Angle includes are the system's and are left alone, except Qt's (<QWidget>,
// <QtTest/...>), which only layers marked `qt` may include.
//
// Nothing here throws for a fault of the tree; an unreadable file is a fault line too. Folders holding a
// CMakeCache.txt (build trees) and hidden folders are not read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hadr::tools {

struct Layer {
    std::string name;
    std::vector<std::string> paths;
    std::vector<std::string> mayInclude;  // names of other layers
    bool qt = false;
};

// One line per fault, "path:line: what", in path order; empty when the tree keeps to the layers.
// Faults of the table itself (a layer named in mayInclude that does not exist) come first.
std::vector<std::string> CheckIncludeLayers(const std::filesystem::path& root, const std::vector<Layer>& layers);

}  // namespace hadr::tools
