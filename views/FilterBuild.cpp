/*
 * Works out the register's filter and captions after a category is applied. The filter text is
 * passed on as P only while filtering is on, ComposeFilterCategory builds the expression, and
 * JoinCaption builds the one caption both labels get.
 */
#include "views/FilterBuild.h"

namespace hadr {

FilterBuild BuildFilterCategory(int category, const FilterValues& values, const RegisterFilter& now,
                                const FilterCaptions& captionsNow) {
    FilterBuild build;
    build.captions = captionsNow;
    std::optional<std::string> previous;
    if (now.filtered) {
        previous = now.text;
        build.captions.services = now.text;
    }
    build.filter = {false, now.text};
    std::optional<ComposedFilter> composed = ComposeFilterCategory(category, values, previous);
    if (!composed) return build;
    build.filter = {true, composed->expression};
    const std::string caption = JoinCaption(build.captions.services, composed->caption);
    build.captions = {caption, caption};
    build.built = true;
    return build;
}

}  // namespace hadr
