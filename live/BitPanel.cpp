/*
 * Builds a column of caption labels beside a white panel of value labels, one row per spec row,
 * and refreshes the values from one data byte of a reply. Show takes that byte through DataByte,
 * and row i shows bit firstBit_ + i through BitText.
 */
#include "BitPanel.h"

#include <QFrame>
#include <QLabel>

#include "Forms.h"
#include "OkamDIN.h"

namespace {
constexpr int PanelTop = 24;
constexpr int PanelWidth = 25;
constexpr int RowPitch = 16;
constexpr int CaptionTop = 32;
constexpr int ValueLeft = 8;
constexpr int ValueTop = 8;
} // namespace

TBitColumn::TBitColumn(QWidget* parent, const TBitColumnSpec& spec)
    : dataByte_(spec.DataByte), firstBit_(spec.FirstBit) {
    const int rows = static_cast<int>(spec.Rows.size());
    QFrame* panel = MakeWhitePanel(parent, spec.PanelName.toLatin1().constData(), spec.PanelLeft,
                                   PanelTop, PanelWidth, spec.PanelHeight);
    for (int i = 0; i < rows; ++i) {
        const TBitRow& row = spec.Rows[i];
        // Captions sit on the parent and values inside the panel, both stepping 16 pixels per row.
        MakeLabel(parent, row.CaptionName.toLatin1().constData(), row.Caption, spec.CaptionLeft,
                  CaptionTop + i * RowPitch);
        QLabel* value = MakeLabel(panel, row.ValueName.toLatin1().constData(), "0", ValueLeft,
                                  ValueTop + i * RowPitch);
        // Room for either digit, so a "1" is never cut to the width of a "0".
        value->resize(PanelWidth - ValueLeft - 2, value->height());
        values_.push_back(value);
    }
}

void TBitColumn::Show(const TModuleRequest& reply) const {
    const uint8_t value = DataByte(reply, dataByte_);
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i]->setText(BitText(value, static_cast<uint8_t>(firstBit_ + i)));
}

uint8_t DataByte(const TModuleRequest& reply, int index) {
    const uint8_t bytes[] = {reply.D1, reply.D2, reply.D3, reply.D4};
    // Index 1 gives D1 and index 4 gives D4; D0 and any other index read as 0.
    return index >= 1 && index <= 4 ? bytes[index - 1] : 0; // the tables name D1..D4 only
}
