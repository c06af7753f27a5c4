// The plain register view: the filter switched on the dataset itself, the count and the pick lists
// handed to whoever shows them (the main window's counts, the shell's pick-list refresh); either may be
// left empty, and nothing is shown or refreshed then.
//
// The dataset is not owned and must outlive the view.
#pragma once

#include <functional>

#include "register/RegisterView.h"

namespace quorvane {
class TABSDataSet;
}

namespace hadr {

class DataSetRegisterView : public RegisterView {
public:
    using CountDisplay = std::function<void(int recordCount)>;
    using PickListRefresh = std::function<void()>;

    explicit DataSetRegisterView(quorvane::TABSDataSet& registerTable, CountDisplay showCount = {},
                                 PickListRefresh refreshPickLists = {});

    void SetCountDisplay(CountDisplay showCount) { m_showCount = std::move(showCount); }
    void SetPickListRefresh(PickListRefresh refresh) { m_refreshPickLists = std::move(refresh); }

    RememberedFilter SwitchFilterOff() override;
    void SwitchFilterOn(const RememberedFilter& filter) override;
    void ShowRecordCount() override;
    void RefreshPickLists() override;

private:
    quorvane::TABSDataSet& m_register;
    CountDisplay m_showCount;
    PickListRefresh m_refreshPickLists;
};

}  // namespace hadr
