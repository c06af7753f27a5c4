// ApplyFilterCategory over texts: from the register's filter and the captions as they stand, what the
// filter and the captions become when a category is applied. The register view
// (views/FilteredRegisterView.h) hands the result to the store and the labels; `hadr-cli filter-text`
// shows it without a store.
//
//  1. When the register is filtered, its filter text becomes the previous expression P and the
//     Services label shows P.
//  2. Filtering goes off.
//  3. A code that builds no filter (below 0, above 12, or 7) stops here: the register stays unfiltered,
//     its filter text and the labels keep what they hold.
//  4. Otherwise the category's expression, continuing P when step 1 found a filter, becomes the filter
//     text and filtering goes on; both labels show the Services label's text, " and ", the category's
//     caption (the caption alone when that label is empty).
#pragma once

#include <string>

#include "views/FilterCategory.h"

namespace hadr {

// The register's filter as its dataset holds it.
struct RegisterFilter {
    bool filtered = false;
    std::string text;
    friend bool operator==(const RegisterFilter&, const RegisterFilter&) = default;
};

// The filter captions: FSQLLabel on the "Services" tab and FSQL2Label on the "Detail" tab.
struct FilterCaptions {
    std::string services;
    std::string detail;
    friend bool operator==(const FilterCaptions&, const FilterCaptions&) = default;
};

struct FilterBuild {
    RegisterFilter filter;
    FilterCaptions captions;
    bool built = false;  // false: stopped at step 3
};

FilterBuild BuildFilterCategory(int category, const FilterValues& values, const RegisterFilter& now,
                                const FilterCaptions& captionsNow);

}  // namespace hadr
