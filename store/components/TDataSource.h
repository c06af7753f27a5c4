// The framework's data source: links data-aware parts (grids, a query's parameters) to one dataset.
// It does not own the dataset.
#pragma once

#include "store/components/TComponent.h"

namespace quorvane {

class TDataSet;

class TDataSource : public TComponent {
public:
    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet) { m_dataSet = dataSet; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    TDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
};

}  // namespace quorvane
