/*
 * Checks every #include in a source tree against a table of layers and returns one text line per
 * fault. CheckIncludeLayers first builds a Table, which reports mayInclude names that match no
 * layer. It then walks the sorted file list, assigns each file its layer and scans each line for
 * include directives. Quoted includes are resolved to a tree file and tested against the layer's
 * reach, which Table computes once per layer and caches. Angle includes are only tested for Qt
 * header names.
 */
#include "tools/IncludeLayers.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace hadr::tools {

namespace {

namespace fs = std::filesystem;

// The extension is compared exactly and with its dot, so ".H", ".cxx" or a file with no extension
// is not a source.
bool IsSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// Every source file under the root, as root-relative paths with "/", sorted.
std::vector<std::string> SourceFiles(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error_code forms, a failing step sets the error and the loop stops quietly; files
    // already collected are still checked.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        const fs::path& path = it->path();
        if (it->is_directory(error)) {
            const std::string name = path.filename().string();
            // Only the contents are skipped. The root itself is never an entry, so a root that
            // holds CMakeCache.txt is still walked.
            if (name.starts_with(".") || fs::exists(path / "CMakeCache.txt", error)) it.disable_recursion_pending();
            continue;
        }
        // generic_string gives "/" separators, so prefixes such as "core/" match on every
        // platform.
        if (IsSource(path)) files.push_back(fs::relative(path, root, error).generic_string());
    }
    // Faults come out in this order, which gives the path order promised for the result.
    std::sort(files.begin(), files.end());
    return files;
}

class Table {
public:
    // m_layers keeps a reference, so `layers` must outlive the table. With duplicate layer names,
    // the later index wins in m_byName.
    Table(const std::vector<Layer>& layers, std::vector<std::string>& faults) : m_layers(layers) {
        for (size_t i = 0; i < layers.size(); ++i) m_byName[layers[i].name] = i;
        for (const Layer& layer : layers) {
            for (const std::string& name : layer.mayInclude) {
                if (!m_byName.count(name)) faults.push_back("layer " + layer.name + " names an unknown layer " + name);
            }
        }
    }

    // The layer of a root-relative path: the longest matching prefix; nullptr when none matches.
    const Layer* LayerOf(const std::string& path) const {
        const Layer* best = nullptr;
        size_t bestLength = 0;
        for (const Layer& layer : m_layers) {
            for (const std::string& prefix : layer.paths) {
                // Strictly greater means an empty prefix never assigns a layer, and on equal
                // lengths the earlier layer wins. For "store/file/Page.h", the prefix
                // "store/file/Page" (15) beats "store/" (6).
                if (path.starts_with(prefix) && prefix.size() > bestLength) {
                    best = &layer;
                    bestLength = prefix.size();
                }
            }
        }
        return best;
    }

    // Whether `from` may include `to`: itself, or a layer reached through mayInclude.
    bool MayInclude(const Layer& from, const Layer& to) {
        // Not const, because Reach fills the cache on first use.
        const std::set<std::string>& reach = Reach(from);
        return reach.count(to.name) > 0;
    }

private:
    // Reach runs a depth-first walk over mayInclude with an explicit stack. Seeding the set with
    // the layer itself makes own-layer includes pass. Names already reached are skipped, so cycles
    // end, and unknown names are skipped because the constructor has already reported them.
    const std::set<std::string>& Reach(const Layer& layer) {
        auto found = m_reach.find(layer.name);
        if (found != m_reach.end()) return found->second;
        std::set<std::string> reach{layer.name};
        std::vector<std::string> pending = layer.mayInclude;
        while (!pending.empty()) {
            const std::string name = pending.back();
            pending.pop_back();
            auto at = m_byName.find(name);
            if (at == m_byName.end() || !reach.insert(name).second) continue;
            const Layer& next = m_layers[at->second];
            pending.insert(pending.end(), next.mayInclude.begin(), next.mayInclude.end());
        }
        // The result is cached by layer name. A reference into a std::map stays valid when later
        // entries are added.
        return m_reach[layer.name] = std::move(reach);
    }

    const std::vector<Layer>& m_layers;
    std::map<std::string, size_t> m_byName;
    std::map<std::string, std::set<std::string>> m_reach;
};

// Matches "Q" followed by a capital ("QWidget") or a name starting "Qt" ("QtTest/QtTest"). A lone
// "Q" does not match.
bool IsQtHeader(const std::string& header) {
    return header.size() > 1 && header[0] == 'Q' &&
           (std::isupper(static_cast<unsigned char>(header[1])) || header.starts_with("Qt"));
}

}  // namespace

std::vector<std::string> CheckIncludeLayers(const std::filesystem::path& root, const std::vector<Layer>& layers) {
    std::vector<std::string> faults;
    Table table(layers, faults);
    // Allows indentation and spaces around '#'. Group 1 is the opening delimiter and group 2 the
    // header name.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    for (const std::string& file : SourceFiles(root)) {
        const Layer* layer = table.LayerOf(file);
        if (!layer) {
            faults.push_back(file + ": belongs to no layer");
            continue;
        }
        std::ifstream in(root / file);
        if (!in) {
            faults.push_back(file + ": cannot be read");
            continue;
        }
        std::string line;
        // Line numbers in fault lines count from 1.
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, kInclude)) continue;
            const std::string where = file + ":" + std::to_string(number) + ": ";
            const std::string header = match[2];
            if (match[1] == "<") {
                if (IsQtHeader(header) && !layer->qt)
                    faults.push_back(where + layer->name + " may not include Qt (<" + header + ">)");
                continue;
            }
            std::string target = header;
            std::error_code error;
            // The root is tried first, then the including file's folder. For "store/file/Page.cpp"
            // including "Block.h", the second try is "store/file/Block.h"; lexically_normal folds
            // "../" steps. A filesystem error counts as not found.
            if (!fs::exists(root / target, error)) {
                target = (fs::path(file).parent_path() / header).lexically_normal().generic_string();
                if (!fs::exists(root / target, error)) {
                    faults.push_back(where + "includes \"" + header + "\", which is not in the tree");
                    continue;
                }
            }
            // A resolved include can still fall outside every layer, for example a file with an
            // empty or unlisted prefix.
            const Layer* included = table.LayerOf(target);
            if (!included) {
                faults.push_back(where + "includes " + target + ", which belongs to no layer");
            } else if (!table.MayInclude(*layer, *included)) {
                faults.push_back(where + layer->name + " may not include " + target + " (" + included->name + ")");
            }
        }
    }
    return faults;
}

}  // namespace hadr::tools
