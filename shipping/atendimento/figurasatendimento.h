#pragma once
#include <QPixmap>
#include <QStyledItemDelegate>

// The pictures of the order list's "Perc" and "Conf" columns, drawn by the program: a
// full, a half and an empty disc for the bands and a check mark for a confirmed order.
namespace nvx::shipping::atendimento {

// Band 3 a full disc, 2 a half disc, any other an empty disc.
QPixmap FiguraBanda(int perc);
QPixmap FiguraConferido();

// Paints the band picture in the column of PERC and the check in that of CONF ("S")
// in place of their values.
class DelegadoAtendimento : public QStyledItemDelegate {
public:
    DelegadoAtendimento(int colunaPerc, int colunaConf, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int colunaPerc_, colunaConf_;
};

} // namespace nvx::shipping::atendimento
