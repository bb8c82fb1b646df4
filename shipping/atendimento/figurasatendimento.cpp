/*
 * Draws small status pictures in memory and shows them in two columns of a list. The delegate
 * hands the other columns to the standard drawing. For its own two it first draws the cell without
 * text, then lays the picture from FiguraBanda or FiguraConferido on top. The pictures are drawn
 * anew at each paint and not cached.
 */
#include "shipping/atendimento/figurasatendimento.h"

#include <QPainter>
#include <QPainterPath>

namespace nvx::shipping::atendimento {

namespace {

constexpr int kLadoFigura = 14;

QPixmap figuraVazia()
{
    QPixmap p(kLadoFigura, kLadoFigura);
    // A new pixmap starts with undefined pixels, so it must be filled before anything is drawn on
    // it.
    p.fill(Qt::transparent);
    return p;
}

} // namespace

QPixmap FiguraBanda(int perc)
{
    QPixmap p = figuraVazia();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The disc is 11 wide from 1.5 to 12.5; the 1.5 pen adds 0.75 on each side, so the outline
    // ends at 13.25, inside the 14 of the picture.
    const QRectF disco(1.5, 1.5, kLadoFigura - 3, kLadoFigura - 3);
    const QColor cor = perc == 3 ? QColor(0, 140, 60) : perc == 2 ? QColor(220, 150, 0) : QColor(200, 40, 40);
    g.setPen(QPen(cor, 1.5));
    if (perc == 3) {
        g.setBrush(cor);
        g.drawEllipse(disco);
    } else if (perc == 2) {
        g.drawEllipse(disco);
        QPainterPath metade;
        metade.moveTo(disco.center());
        // Angles run counter-clockwise from three o'clock: the arc starts at the top (90) and
        // sweeps 180 to the bottom, which fills the left half.
        metade.arcTo(disco, 90, 180);
        metade.closeSubpath();
        g.fillPath(metade, cor);
    } else {
        g.drawEllipse(disco);
    }
    return p;
}

QPixmap FiguraConferido()
{
    QPixmap p = figuraVazia();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0, 110, 200), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF marca[] = {{2.5, 7.5}, {5.5, 11}, {11.5, 3}};
    g.drawPolyline(marca, 3);
    return p;
}

DelegadoAtendimento::DelegadoAtendimento(int colunaPerc, int colunaConf, QObject* parent)
    : QStyledItemDelegate(parent), colunaPerc_(colunaPerc), colunaConf_(colunaConf)
{
}

void DelegadoAtendimento::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != colunaPerc_ && index.column() != colunaConf_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell is cleared and gets only its picture.
    QStyleOptionViewItem limpa = option;
    initStyleOption(&limpa, index);
    limpa.text.clear();
    // The base class fills the option again from the index it gets, so the real index would bring
    // the text back.
    QStyledItemDelegate::paint(painter, limpa, QModelIndex());
    const QString valor = index.data(Qt::DisplayRole).toString().trimmed();
    if (index.column() == colunaPerc_)
        painter->drawPixmap(option.rect.left() + 5, option.rect.top(), FiguraBanda(valor.toInt()));
    else if (valor == QLatin1String("S"))
        painter->drawPixmap(option.rect.left() + 3, option.rect.top() + 1, FiguraConferido());
}

} // namespace nvx::shipping::atendimento
