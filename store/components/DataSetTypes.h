// Small types of the dataset framework: states, locate and filter options, bookmarks, event types.
#pragma once

#include <functional>
#include <optional>

#include "store/file/Store.h"

namespace quorvane {

class TDataSet;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Locate options, combined with |.
using TLocateOptions = unsigned;
inline constexpr TLocateOptions loCaseInsensitive = 1;
inline constexpr TLocateOptions loPartialKey = 2;

// Filter options, combined with |.
using TFilterOptions = unsigned;
inline constexpr TFilterOptions foCaseInsensitive = 1;
inline constexpr TFilterOptions foNoPartialCompare = 2;

// A bookmark names a record independently of the order; empty when there is no current record.
using TBookmark = std::optional<RecordRef>;

using TDataSetNotifyEvent = std::function<void(TDataSet& DataSet)>;
using TFilterRecordEvent = std::function<void(TDataSet& DataSet, bool& Accept)>;

// A compiled filter condition: true when the dataset's record in hand is visible.
using FilterPredicate = std::function<bool(const TDataSet& DataSet)>;

}  // namespace quorvane
