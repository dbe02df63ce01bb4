// The link down in either way that the connection test looks at, for a table of cases.
#pragma once

#include <QTest>

#include "Dekl.h"

namespace linkdown {

inline void AddRows() {
    QTest::addColumn<bool>("noHandle");
    QTest::newRow("not connected") << false;
    QTest::newRow("no handle") << true;
}

// Takes the record's open link down as the current row says, and brings it back when it goes,
// so that the link can be closed after the test.
class TakenDown {
  public:
    explicit TakenDown(TData& data) : data_(data), handle_(data.Handle) {
        QFETCH(bool, noHandle);
        if (noHandle)
            data.Handle = 0;
        else
            data.Connected = 0;
    }
    ~TakenDown() {
        data_.Connected = 1;
        data_.Handle = handle_;
    }
    TakenDown(const TakenDown&) = delete;
    TakenDown& operator=(const TakenDown&) = delete;

  private:
    TData& data_;
    uint32_t handle_;
};

} // namespace linkdown
