/*
 * Parses the optional page number, opens the store through StoreCommand, and writes either the
 * page list or one page's dump. The faults exit status means some page could not be read.
 */
#include "cli/PagesCommand.h"

#include <charconv>

#include "cli/PageDump.h"
#include "store/file/PageManager.h"

namespace hadr::cli {

PagesCommand::PagesCommand()
    : StoreCommand("pages", "Lists the pages of a store, or shows one page's header and decoded content.",
                   {"STORE", "[PAGE]"}, {}, true) {}

int PagesCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    std::optional<uint32_t> pageNo;
    if (args.positionals.size() > 1) {
        const std::string& text = args.positionals[1];
        uint32_t value = 0;
        // from_chars accepts only unsigned digits that fit in 32 bits, so "-1", "+3", "12x", an
        // empty text and 4294967296 all give the usage error.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            throw UsageError("PAGE is a page number (0 or more).");
        pageNo = value;
    }
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    // The range check needs the open store, so it comes after opening. With 5 pages, asking for
    // page 5 reports "0 to 4".
    if (pageNo && *pageNo >= store->Pages().PageCount()) {
        throw std::runtime_error("The store has no page " + std::to_string(*pageNo) + ": its pages are 0 to " +
                                 std::to_string(static_cast<int64_t>(store->Pages().PageCount()) - 1) + ".");
    }
    const bool allRead = pageNo ? WritePageDump(*store, *pageNo, io.out) : WritePageList(*store, io.out);
    // The output is written even when some page failed to read; only the exit status differs.
    return allRead ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
