#include "register/DetailTabSteps.h"

#include <cctype>

#include "store/components/FieldText.h"

namespace hadr {

std::string DispositionTag(const std::string& dateCode) {
    std::string upper = dateCode;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "[CHECK " + upper + " NEGATIVE]";
}

DetailTabSteps::DetailTabSteps(TDataModule1& data, const RunTimeValues& values, const Clock& clock,
                               DetailDefaultsDisplay& display)
    : m_data(data), m_values(values), m_clock(clock), m_display(display) {}

void DetailTabSteps::Leave() {
    quorvane::TDataSetState state = m_data.RegisterTable.State();
    if (state == quorvane::dsEdit || state == quorvane::dsInsert) m_data.RegisterTable.Post();
}

bool DetailTabSteps::Enter() {
    m_display.ShowDetailDefaults(quorvane::FormatShortDate(m_clock.Today()), DispositionTag(m_values.todayDateCode));
    return true;
}

}  // namespace hadr
