// A store on an in-memory file system for the maintenance verbs, and hadr-cli run in-process over it
// with a scripted password prompt.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "store/file/Store.h"

namespace hadr::cli::test {

// status stays -1 until RunCli returns. prompts counts calls to the prompt callback.
struct InProcessRun {
    int status = -1;
    std::string out;
    std::string err;
    int prompts = 0;
};

class MaintenanceCliTest : public ::testing::Test {
protected:
    // This is a path in the fixture's memory file system, not on disk.
    static constexpr char kStore[] = "/data/store.abs";

    MaintenanceCliTest() : m_fs(quorvane::NewMemoryFileSystem()) {}

    // A store with table T (N INTEGER, Memo MEMO) holding `records` records.
    void MakeStore(const std::string& password, uint8_t cipherCode, int records) {
        quorvane::StoreCreateOptions create;
        create.password = {password, cipherCode};
        quorvane::Store::CreateFile(*m_fs, kStore, create);
        std::shared_ptr<quorvane::Store> store = Open(password);
        quorvane::TableSchema schema;
        quorvane::FieldDef n, memo;
        n.name = "N";
        n.type = quorvane::FieldType::kInteger;
        memo.name = "Memo";
        memo.type = quorvane::FieldType::kMemo;
        schema.fields = {n, memo};
        store->CreateTable("T", schema);
        std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("T");
        store->BeginTransaction();
        for (int i = 0; i < records; ++i) {
            quorvane::Record record{quorvane::Value::Integer(i), quorvane::Value::String("memo " + std::to_string(i))};
            table->Insert(record);
        }
        store->Commit();
    }

    std::shared_ptr<quorvane::Store> Open(const std::string& password) {
        quorvane::StoreOpenOptions options;
        options.password.password = password;
        return quorvane::Store::Open(*m_fs, kStore, options);
    }

    // Each call opens the store again, so the count reflects what is in the file now.
    uint32_t RecordCount(const std::string& password) { return Open(password)->OpenTable("T")->RecordCount(); }

    // The raw file bytes serve both to prove a refusal changed nothing and to compare sizes.
    std::string Bytes() {
        std::unique_ptr<quorvane::File> file = m_fs->Open(kStore, quorvane::OpenMode::kReadOnly);
        std::string bytes(file->Size(), '\0');
        file->Read(0, bytes.data(), bytes.size());
        return bytes;
    }

    // environment is the password given without asking. prompted is what the prompt callback
    // returns on every call. The callback captures run by reference so it can count each call.
    InProcessRun Run(const std::vector<std::string>& args, std::optional<std::string> environment = std::nullopt,
                     std::optional<std::string> prompted = std::nullopt) {
        std::ostringstream out, err;
        InProcessRun run;
        CommandIo io{out,
                     err,
                     *m_fs,
                     std::move(environment),
                     [&](const std::string&) {
                         ++run.prompts;
                         return prompted;
                     },
                     0};
        run.status = RunCli(args, io);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    std::unique_ptr<quorvane::FileSystem> m_fs;
};

}  // namespace hadr::cli::test
