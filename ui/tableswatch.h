#pragma once
// Marks a window's copy of the records of the open database stale when its tables change
// (another database opened, records posted, the tables closed), so that the window reads them
// again before it next uses them.

#include "core/databasestore.h"

namespace velmora::ui {

class TablesWatch final : public core::DatabaseListener {
public:
    TablesWatch(core::DatabaseStore& store, bool& stale) : m_store(store), m_stale(stale) {
        m_store.AddListener(this);
    }
    ~TablesWatch() override { m_store.RemoveListener(this); }
    TablesWatch(const TablesWatch&) = delete;
    TablesWatch& operator=(const TablesWatch&) = delete;

    void TablesClosed() override { m_stale = true; }
    void DatabaseOpened(bool) override { m_stale = true; }
    void LocationsChanged() override { m_stale = true; }
    void SamplesChanged() override { m_stale = true; }

private:
    core::DatabaseStore& m_store;
    bool& m_stale;
};

} // namespace velmora::ui
