/*
 * Paints the About logo into a white pixmap of LogoWidth by LogoHeight: a Navy rounded rectangle,
 * the program name in white, and a train of pulses in the Signal colour near the bottom.
 */
#include "Logo.h"

#include <QPainter>
#include <QPainterPath>

#include "Forms.h"

namespace {

const QColor Navy(0x10, 0x2a, 0x6b);
const QColor Signal(0xf0, 0xa0, 0x20);

// A train of counting pulses along the lower edge.
void DrawPulses(QPainter& p) {
    QPainterPath path;
    const int base = 48, top = 40;
    path.moveTo(8, base);
    // Pulses start at x = 14, 26, 38, 50, 62 and 74, giving six pulses, each 6 pixels wide and 8
    // high.
    for (int x = 14; x < 86; x += 12) {
        path.lineTo(x, base);
        path.lineTo(x, top);
        path.lineTo(x + 6, top);
        path.lineTo(x + 6, base);
    }
    path.lineTo(89, base);
    p.setPen(QPen(Signal, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

} // namespace

QPixmap DrawLogo() {
    QPixmap logo(LogoWidth, LogoHeight);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Navy);
    // The 1.5-pixel inset keeps the antialiased edge inside the pixmap.
    p.drawRoundedRect(QRectF(1.5, 1.5, LogoWidth - 3, LogoHeight - 3), 6, 6);
    p.setPen(Qt::white);
    p.setFont(FormFont(20, true));
    p.drawText(QRect(0, 4, LogoWidth, 30), Qt::AlignCenter, "VELKOR");
    DrawPulses(p);
    return logo;
}
