// The table of per-type facts: every code finds its own row, unknown codes none, and the facts of a
// row agree with one another and with the other rows kept in the same storage.
#include <gtest/gtest.h>

#include "store/file/FieldTypeFacts.h"

namespace quorvane {
namespace {

TEST(FieldTypeFactsTest, EveryCodeFindsItsOwnRow) {
    ASSERT_EQ(FieldTypeFactsTable().size(), 26u);
    for (const FieldTypeFacts& facts : FieldTypeFactsTable()) {
        ASSERT_EQ(FindFieldTypeFacts(facts.type), &facts) << facts.name;
        EXPECT_EQ(FieldTypeFromName(facts.name), facts.type);
        EXPECT_EQ(StorageTypeOf(facts.type), facts.storage) << facts.name;
    }
    for (int code : {0, 27, 255}) {
        const FieldType unknown = static_cast<FieldType>(code);
        EXPECT_EQ(FindFieldTypeFacts(unknown), nullptr) << code;
        EXPECT_STREQ(FieldTypeName(unknown), "UNKNOWN");
        // A record holds a field of an unknown type as it holds a string.
        EXPECT_EQ(FieldTypeFactsOf(unknown).type, FieldType::kString);
        EXPECT_EQ(FieldWidth(unknown, 9), 10u);
    }
    EXPECT_EQ(FindStorageFacts(StorageType::kSingle), nullptr) << "no declared type is kept as a single";
}

TEST(FieldTypeFactsTest, TheFactsOfARowAgree) {
    for (const FieldTypeFacts& f : FieldTypeFactsTable()) {
        SCOPED_TRACE(f.name);
        const bool integer = f.codec == FieldCodec::kSigned || f.codec == FieldCodec::kUnsigned;
        EXPECT_EQ(integer, f.kind == Value::Kind::kInteger);
        EXPECT_EQ(integer, f.range.min != 0 || f.range.max != 0);
        EXPECT_EQ(f.Sized(), f.width == 0);
        EXPECT_EQ(f.Sized(), f.unitWidth > 0);
        EXPECT_EQ(f.Blob(), f.key == KeyEncoding::kNone);
        EXPECT_EQ(f.Blob(), f.codec == FieldCodec::kMemo || f.codec == FieldCodec::kBlob);
        EXPECT_EQ(f.Blob(), IsBlobStorage(f.storage));
        EXPECT_EQ(f.Wide(), f.unitWidth == 2 || f.storage == StorageType::kWideMemo);
        if (integer) {
            // The range is the storage's: all the values of its width, signed or not.
            const int bits = 8 * static_cast<int>(f.width);
            const bool isSigned = f.codec == FieldCodec::kSigned;
            const uint64_t max =
                isSigned ? (uint64_t{1} << (bits - 1)) - 1 : (bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1);
            EXPECT_EQ(static_cast<uint64_t>(f.range.max), max);
            EXPECT_EQ(f.range.min, isSigned ? -f.range.max - 1 : 0);
        }
    }
}

TEST(FieldTypeFactsTest, TypesKeptAlikeShareTheirStorageFacts) {
    for (const FieldTypeFacts& a : FieldTypeFactsTable()) {
        const FieldTypeFacts* first = FindStorageFacts(a.storage);
        ASSERT_NE(first, nullptr) << a.name;
        SCOPED_TRACE(std::string(a.name) + " and " + first->name);
        EXPECT_EQ(a.width, first->width);
        EXPECT_EQ(a.unitWidth, first->unitWidth);
        EXPECT_EQ(a.codec, first->codec);
        EXPECT_EQ(a.key, first->key);
        EXPECT_EQ(a.range.min, first->range.min);
        EXPECT_EQ(a.range.max, first->range.max);
        EXPECT_EQ(a.kind, first->kind);
        EXPECT_EQ(a.flags, first->flags);
    }
}

}  // namespace
}  // namespace quorvane
