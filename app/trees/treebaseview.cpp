/*
 * Supplies the tree panes' common base with dynamic creation and paints their state images in
 * memory, so neither needs a bitmap file.
 */
#include "app/trees/treebaseview.h"

#include <QImage>
#include <QPainter>
#include <QPen>

IMPLEMENT_DYNCREATE(CTreeBaseView, CTreeView)

QImage TreeStateBitmap()
{
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter p(&strip);
    for (int i = 1; i < 3; ++i) {
        const int x = 16 * i;
        // Filled with 250 rather than 255, so the box interior is not taken for the white mask
        // colour.
        p.fillRect(x + 2, 2, 12, 12, QColor(250, 250, 250));
        p.setPen(QPen(QColor(64, 64, 64), 1));
        p.drawRect(x + 2, 2, 11, 11);
        if (i == 2) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(QColor(0, 0, 0), 2));
            p.drawLine(QPointF(x + 4.5, 8.0), QPointF(x + 7.0, 10.5));
            p.drawLine(QPointF(x + 7.0, 10.5), QPointF(x + 11.5, 4.5));
        }
    }
    return strip;
}
