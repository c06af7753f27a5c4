/*
 * Runs the import verb. An ImportFile makes the CSV readable from its start more than once, and
 * Execute reads it twice through CsvRecordReader. The first pass only converts rows, so a CsvError
 * there stops the command before any transaction begins. The second pass inserts the rows in
 * transactions of kImportBatch rows. If it fails, only the open batch is rolled back, the count of
 * committed rows is printed, and the error is thrown on.
 */
#include "cli/ImportCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cli/CsvRecordReader.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

using quorvane::Record;

namespace {

// Reads errno when it is called, so it has to run straight after the call that failed, before
// anything else can change errno.
[[noreturn]] void ThrowFileError(const char* what, const std::string& path) {
    throw std::runtime_error(std::string(what) + " file '" + path + "': " + std::strerror(errno));
}

// The import file, readable from its start as often as asked. A file that cannot be read twice (a pipe,
// a terminal) is first copied to a temporary file, which is gone once this closes.
class ImportFile {
public:
    explicit ImportFile(const std::string& path) : m_path(path) {
        m_original.open(path, std::ios::binary);
        if (!m_original) ThrowFileError("Cannot open", path);
        struct stat info {};
        // stat decides whether seeking back to the start will work; a pipe, terminal or device is
        // copied once, here in the constructor, before either pass reads it.
        if (stat(path.c_str(), &info) != 0) ThrowFileError("Cannot open", path);
        if (!S_ISREG(info.st_mode)) CopyToTemporaryFile();
    }

    std::istream& FromStart() {
        std::istream& in = m_copied ? static_cast<std::istream&>(m_copy) : m_original;
        // Reading to the end of the file leaves the eof and fail flags set, and seekg on a failed
        // stream fails too, so the flags are cleared first.
        in.clear();
        in.seekg(0);
        if (!in) ThrowFileError("Cannot read", m_path);
        return in;
    }

private:
    void CopyToTemporaryFile() {
        std::string name = (std::filesystem::temp_directory_path() / "hadr-import-XXXXXX").string();
        // mkstemp fills in the XXXXXX of name in place and creates the file, so no other process
        // can take the same name; the descriptor is only needed for that.
        const int fd = mkstemp(name.data());
        if (fd < 0) ThrowFileError("Cannot copy", m_path);
        close(fd);
        m_copy.open(name, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
        unlink(name.c_str());  // the open stream keeps it until it closes
        if (!m_copy) ThrowFileError("Cannot copy", m_path);
        m_copy << m_original.rdbuf();
        // bad on the source means a read error and a failed copy stream means a write error; eof
        // alone is the normal end of the copy.
        if (m_original.bad() || !m_copy) ThrowFileError("Cannot copy", m_path);
        m_copied = true;
    }

    std::string m_path;
    std::ifstream m_original;
    std::fstream m_copy;
    bool m_copied = false;
};

}  // namespace

ImportCommand::ImportCommand()
    : StoreCommand("import", "Appends the rows of a CSV file (header row of field names) to a table.",
                   {"STORE", "TABLE", "FILE"}, {}, false) {}

int ImportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string& path = args.positionals[2];
    // Opened before OpenStore, so a missing or unreadable file is reported before the store is
    // touched.
    ImportFile file(path);
    const std::shared_ptr<quorvane::Store> store = OpenStore(args, io);
    const std::shared_ptr<quorvane::StoredTable> table = store->OpenTable(EngineName(args.positionals[1]));
    Record record;

    try {
        // Validation pass: every row is converted into record and nothing is inserted.
        CsvRecordReader check(file.FromStart(), table->Name(), table->Schema());
        while (check.Next(record)) {
        }
    } catch (const CsvError& e) {
        throw std::runtime_error(path + " " + e.what());
    }

    size_t imported = 0;
    try {
        CsvRecordReader reader(file.FromStart(), table->Name(), table->Schema());
        // Next is read ahead, so a batch commits when it holds kImportBatch rows or the rows run
        // out; 2500 rows give batches of 1000, 1000 and 500, and a file with only a header opens
        // no transaction.
        bool more = reader.Next(record);
        while (more) {
            size_t inBatch = 0;
            store->BeginTransaction();
            do {
                table->Insert(record);
                ++inBatch;
                more = reader.Next(record);
            } while (more && inBatch < kImportBatch);
            store->Commit();
            // Added only after Commit succeeds, so imported never counts a rolled-back batch.
            imported += inBatch;
        }
    } catch (const CsvError& e) {
        // A CsvError here means the file changed between the passes; the open batch is undone and
        // the earlier batches stay committed.
        if (store->InTransaction()) store->Rollback();
        if (imported) io.out << imported << " records were imported before the error.\n";
        throw std::runtime_error(path + " " + e.what());
    } catch (...) {
        if (store->InTransaction()) store->Rollback();
        if (imported) io.out << imported << " records were imported before the error.\n";
        throw;
    }
    io.out << "Imported " << imported << " records into " << quorvane::Windows1252ToUtf8(table->Name()) << ".\n";
    return kExitOk;
}

}  // namespace hadr::cli
