// The seam through which the expression language turns a dataset's Filter text into a predicate.
// The language layer installs its compiler once at start-up; until one is installed, switching on a
// non-empty filter raises "Filter expressions are not available yet" (native 10999).
#pragma once

#include <functional>
#include <string>

#include "store/components/DataSetTypes.h"

namespace quorvane {

class TABSDataSet;

// Compiles `text` against the dataset's fields under the options; throws the language's errors.
// The predicate it returns reads the record through the dataset's fields.
using FilterCompiler =
    std::function<FilterPredicate(TABSDataSet& dataSet, const std::string& text, TFilterOptions options)>;

void SetFilterCompiler(FilterCompiler compiler);
// Compiles with the installed compiler; throws 10999 when there is none.
FilterPredicate CompileFilter(TABSDataSet& dataSet, const std::string& text, TFilterOptions options);

}  // namespace quorvane
