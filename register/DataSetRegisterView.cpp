/*
 * Runs the RegisterView operations on one dataset: the filter is switched off and on through the
 * dataset's own flag and text, while the count and the pick-list refresh go to callbacks that may
 * be empty.
 */
#include "register/DataSetRegisterView.h"

#include "store/components/TABSDataSet.h"

namespace hadr {

DataSetRegisterView::DataSetRegisterView(quorvane::TABSDataSet& registerTable, CountDisplay showCount,
                                         PickListRefresh refreshPickLists)
    : m_register(registerTable), m_showCount(std::move(showCount)), m_refreshPickLists(std::move(refreshPickLists)) {}

// Both the flag and the text are remembered even when no filter is on; the dataset is touched only
// when it is filtered.
RememberedFilter DataSetRegisterView::SwitchFilterOff() {
    RememberedFilter remembered{m_register.Filtered(), m_register.Filter()};
    if (remembered.filtered) m_register.SetFiltered(false);
    return remembered;
}

// A remembered "unfiltered" leaves the dataset as it is now. The text is set again only when it
// differs, so an unchanged filter is merely switched back on.
void DataSetRegisterView::SwitchFilterOn(const RememberedFilter& filter) {
    if (!filter.filtered) return;
    if (m_register.Filter() != filter.text) m_register.SetFilter(filter.text);
    m_register.SetFiltered(true);
}

// A closed dataset is shown with a count of 0.
void DataSetRegisterView::ShowRecordCount() {
    if (m_showCount) m_showCount(m_register.Active() ? m_register.RecordCount() : 0);
}

void DataSetRegisterView::RefreshPickLists() {
    if (m_refreshPickLists) m_refreshPickLists();
}

}  // namespace hadr
