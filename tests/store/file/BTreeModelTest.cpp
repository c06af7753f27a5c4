// Random inserts, erasures, seeks, finds and cursor walks against a sorted model with the same
// comparator, on page sizes small enough to give trees of three and more levels, with keys that
// repeat many times (so runs of equal keys span many pages and nodes).
#include <gtest/gtest.h>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <memory>
#include <optional>
#include <random>

#include "tests/store/file/BTreeTestSupport.h"

namespace quorvane::test {
namespace {

struct ModelCase {
    TreeShape shape;
    int entries;   // entries inserted by the first phase
    int keyRange;  // keys are drawn from [-keyRange, keyRange]
    int minDepth;  // the tree must reach at least this many levels
};

void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << "page " << c.shape.pageSize << ", key " << c.shape.keyLength << ", value " << c.shape.valueLength;
}

class BTreeModel : public ::testing::TestWithParam<ModelCase> {
protected:
    BTreeModel() : fixture(GetParam().shape), model(fixture.codec) {}

    Entry RandomNewEntry() {
        int range = GetParam().keyRange;
        // Values must stay unique: every entry of the tree is told apart by its value.
        EXPECT_LT(lastValue + 1, 1ull << std::min(63, 8 * GetParam().shape.valueLength));
        return fixture.codec.Make(std::uniform_int_distribution<int32_t>(-range, range)(random), ++lastValue);
    }

    void Insert(const Entry& entry) {
        fixture.Insert(entry);
        model.entries.insert(entry);
        ranked.insert(entry);
        pool.push_back(entry);
    }

    // Erases an entry picked at random from those in the tree.
    void EraseSome() {
        if (pool.empty()) return;
        size_t index = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random);
        Entry entry = pool[index];
        pool[index] = pool.back();
        pool.pop_back();
        ASSERT_TRUE(fixture.Erase(entry))
            << Describe(fixture.codec, entry.key.data(), entry.value.data(), entry.value.size());
        model.entries.erase(model.entries.find(entry));
        ranked.erase(entry);
    }

    void EraseMissing() {
        Entry entry = RandomNewEntry();  // its value was never used
        uint64_t version = fixture.tree.Version();
        EXPECT_FALSE(fixture.Erase(entry));
        EXPECT_EQ(version, fixture.tree.Version());
    }

    // A seek target: a random key, with or without a value; values up to lastValue + 1.
    void SeekAndFind() {
        int range = GetParam().keyRange + 2;
        int32_t key = std::uniform_int_distribution<int32_t>(-range, range)(random);
        bool withValue = random() % 2 == 0;
        uint64_t value = withValue ? std::uniform_int_distribution<uint64_t>(0, lastValue + 1)(random) : 0;
        // Value 0 is never stored and sorts first: the model's stand-in for "the key alone".
        Entry target = fixture.codec.Make(key, value);
        auto expected = model.entries.lower_bound(target);

        BTree::Cursor cursor(fixture.tree);
        bool found = cursor.Seek(target.key.data(), withValue ? target.value.data() : nullptr);
        ASSERT_EQ(found, expected != model.entries.end());
        if (found) ExpectAt(cursor, *expected);

        std::vector<uint8_t> foundValue(fixture.tree.ValueLength());
        bool hasKey = expected != model.entries.end() && expected->key == target.key && !withValue;
        if (!withValue) {
            ASSERT_EQ(fixture.tree.Find(target.key.data(), foundValue.data()), hasKey);
            if (hasKey) {
                EXPECT_EQ(foundValue, expected->value);
            }
        }
    }

    void ExpectAt(const BTree::Cursor& cursor, const Entry& entry) {
        ASSERT_TRUE(cursor.Valid());
        ASSERT_EQ(0, CompareEntries(fixture.tree.KeyLength(), fixture.tree.ValueLength(), cursor.Key(), cursor.Value(),
                                    entry.key.data(), entry.value.data()))
            << "cursor on " << Describe(fixture.codec, cursor.Key(), cursor.Value(), fixture.tree.ValueLength())
            << ", model on " << Describe(fixture.codec, entry.key.data(), entry.value.data(), entry.value.size());
    }

    // A cursor's rank is the number of entries before its entry; a seek by a random rank (one past the
    // end included) lands on the entry of the model at that place. Between changes, so the ranks are
    // found afresh after inserts, erasures, splits, merges and rollbacks.
    void RankAndSeekRank() {
        const uint64_t size = ranked.size();
        ASSERT_EQ(size, model.entries.size());
        const uint64_t rank = std::uniform_int_distribution<uint64_t>(0, size)(random);
        BTree::Cursor cursor(fixture.tree);
        ASSERT_EQ(cursor.SeekRank(rank), rank < size);
        if (rank < size) {
            ExpectAt(cursor, *ranked.find_by_order(rank));
            EXPECT_EQ(cursor.Rank(), std::optional<uint64_t>(rank));
        }
        // A long-lived cursor, which may stand on an entry that a change has moved.
        LiveCursor& live = cursors[random() % cursors.size()];
        if (live.on) {
            const bool there = ranked.find(*live.on) != ranked.end();
            const std::optional<uint64_t> found = live.cursor->Rank();
            if (there) {
                EXPECT_EQ(found, std::optional<uint64_t>(ranked.order_of_key(*live.on)));
            } else {
                EXPECT_FALSE(found);
            }
        }
    }

    // Long-lived cursors moved a step at a time between changes. Whatever happened since their
    // last move, Next must land on the first entry after the one they stood on, Prior on the last
    // one before it.
    struct LiveCursor {
        std::unique_ptr<BTree::Cursor> cursor;
        std::optional<Entry> on;
    };

    void MoveCursor() {
        LiveCursor& live = cursors[random() % cursors.size()];
        BTree::Cursor& cursor = *live.cursor;
        switch (random() % 8) {
            case 0:
                cursor.First();
                break;
            case 1:
                cursor.Last();
                break;
            case 2:
                if (!pool.empty()) {
                    const Entry& target = pool[random() % pool.size()];
                    cursor.Seek(target.key.data(), target.value.data());
                }
                break;
            default: {
                bool forward = random() % 2 == 0;
                bool moved = forward ? cursor.Next() : cursor.Prior();
                auto expected = model.entries.end();
                if (live.on) {
                    if (forward) {
                        expected = model.entries.upper_bound(*live.on);
                    } else {
                        auto after = model.entries.lower_bound(*live.on);
                        if (after != model.entries.begin()) expected = std::prev(after);
                    }
                }
                ASSERT_EQ(moved, expected != model.entries.end());
                if (moved) ExpectAt(cursor, *expected);
                break;
            }
        }
        if (cursor.Valid()) {
            live.on = Entry{std::vector<uint8_t>(cursor.Key(), cursor.Key() + fixture.tree.KeyLength()),
                            std::vector<uint8_t>(cursor.Value(), cursor.Value() + fixture.tree.ValueLength())};
        } else {
            live.on.reset();
        }
    }

    // Either keeps the changes since the last commit or drops them, tree and model alike.
    void CommitOrRollBack() {
        if (random() % 3 == 0) {
            fixture.store.Rollback();
            fixture.tree.MarkChanged();
            model.entries = committed;
            pool.assign(committed.begin(), committed.end());
            ranked.clear();
            for (const Entry& entry : committed) ranked.insert(entry);
        } else {
            fixture.store.Commit();
            committed = model.entries;
        }
    }

    void CheckPhase(const char* phase) {
        SCOPED_TRACE(phase);
        ExpectSameAsModel(fixture, model);
        EXPECT_EQ(fixture.tree.RootPage(), fixture.root);
        // Every change must have been marked: after a commit the tree reads clean copies of its pages.
        fixture.store.Commit();
        committed = model.entries;
        ExpectSameAsModel(fixture, model);
    }

    TreeFixture fixture;
    EntryModel model;
    EntryModel::Set committed{model.entries};  // the model as of the last commit
    // The model's entries again, with the rank of each found without walking (the values keep them apart).
    __gnu_pbds::tree<Entry, __gnu_pbds::null_type, EntryModel::Less, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        ranked{EntryModel::Less{&fixture.codec}};
    std::vector<Entry> pool;  // the entries in the tree, for picking one at random
    std::vector<LiveCursor> cursors;
    std::mt19937_64 random{20260613};
    uint64_t lastValue = 0;
};

TEST_P(BTreeModel, RandomChangesKeepTheTreeEqualToTheModel) {
    const ModelCase& c = GetParam();
    for (int i = 0; i < 4; ++i) cursors.push_back({std::make_unique<BTree::Cursor>(fixture.tree), std::nullopt});

    for (int i = 0; i < c.entries; ++i) Insert(RandomNewEntry());
    EXPECT_GE(fixture.Depth(), c.minDepth);
    CheckPhase("inserts");

    for (int i = 0; i < 3 * c.entries; ++i) {
        switch (random() % 10) {
            case 0:
            case 1:
            case 2:
                Insert(RandomNewEntry());
                break;
            case 3:
            case 4:
            case 5:
                EraseSome();
                break;
            case 6:
                EraseMissing();
                break;
            case 7:
                SeekAndFind();
                // A few leaves of the rank directory read ahead, as an idle program does: the changes
                // and rollbacks that follow must leave every rank right.
                fixture.tree.ReadLeafRanks(3);
                break;
            case 8:
                if (random() % 4 == 0) {
                    RankAndSeekRank();
                    break;
                }
                MoveCursor();
                break;
            default:
                MoveCursor();
                break;
        }
        if (HasFatalFailure()) return;
        if (i % 1000 == 999) CommitOrRollBack();
    }
    CheckPhase("mixed changes");

    // Erase most entries, so that pages merge and borrow on every level, then insert again.
    while (pool.size() > static_cast<size_t>(c.entries / 20)) {
        EraseSome();
        if (random() % 4 == 0) MoveCursor();
        if (HasFatalFailure()) return;
    }
    CheckPhase("mostly erased");
    for (int i = 0; i < c.entries / 2; ++i) Insert(RandomNewEntry());
    CheckPhase("filled again");

    while (!pool.empty()) {
        EraseSome();
        if (HasFatalFailure()) return;
    }
    CheckPhase("all erased");
    EXPECT_EQ(fixture.store.LivePages(), std::vector<uint32_t>{fixture.root});
    EXPECT_EQ(fixture.Depth(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BTreeModel,
                         ::testing::Values(ModelCase{{512, 4, 2}, 20000, 40, 3}, ModelCase{{1024, 4, 2}, 20000, 40, 3},
                                           ModelCase{{512, 60, 6}, 20000, 300, 5},
                                           ModelCase{{1024, 60, 6}, 20000, 300, 4},
                                           ModelCase{{4096, 1000, 8}, 2000, 50, 4}));

}  // namespace
}  // namespace quorvane::test
