// A column of bit values: caption labels on the left, value labels in a white lowered panel
// to their right, one row per bit, built from a table.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "Request.h"

class QLabel;
class QWidget;

struct TBitRow {
    QString CaptionName;
    QString Caption;
    QString ValueName;
};

struct TBitColumnSpec {
    QString PanelName;
    int CaptionLeft = 0;
    int PanelLeft = 0;
    int PanelHeight = 0;
    int DataByte = 1; // which of D1..D4 the column shows
    int FirstBit = 0; // the bit of that byte on the top row
    std::vector<TBitRow> Rows;
};

class TBitColumn {
  public:
    // Rows start at the top of the window's value area; every value reads "0".
    TBitColumn(QWidget* parent, const TBitColumnSpec& spec);

    // Top to bottom, each value := BitText of the column's byte of the reply.
    void Show(const TModuleRequest& reply) const;

  private:
    int dataByte_;
    int firstBit_;
    std::vector<QLabel*> values_;
};

uint8_t DataByte(const TModuleRequest& reply, int index);
