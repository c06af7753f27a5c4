/*
 * Maps each template name to the function that builds it. The name list and the look-up by name
 * are both served from that one table.
 */
#include "reports/render/templates/ReportTemplates.h"

#include <functional>
#include <stdexcept>

#include "reports/ReportText.h"

namespace hadr::report {

namespace {

const std::vector<std::pair<std::string, std::function<ReportTemplate()>>>& Makers() {
    // Built once on first use; its order is the order TemplateNames returns.
    static const std::vector<std::pair<std::string, std::function<ReportTemplate()>>> kMakers = {
        {"DisemmREPORT", DisemmReportTemplate},       {"MVReferenceReport", MVReferenceReportTemplate},
        {"ReferListReport", ReferListReportTemplate}, {"ProgramLinkReport", ProgramLinkReportTemplate},
        {"StatReport", StatReportTemplate},           {"PatCharReport", PatCharReportTemplate},
        {"WordListReport", WordListReportTemplate},
    };
    return kMakers;
}

}  // namespace

const std::vector<std::string>& TemplateNames() {
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (const auto& [name, make] : Makers()) names.push_back(name);
        return names;
    }();
    return kNames;
}

ReportTemplate TemplateNamed(const std::string& name) {
    for (const auto& [known, make] : Makers()) {
        // A linear scan of seven entries. Each match calls the maker, so every call returns a
        // newly built template.
        if (UpperAscii(known) == UpperAscii(name)) return make();
    }
    throw std::out_of_range("No report template named " + name);
}

}  // namespace hadr::report
