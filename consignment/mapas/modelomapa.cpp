/*
 * Shows the split's rows to a Qt table view and takes back the one edit the user makes, the
 * quantity for the new purchase. The model owns the row vector: troca replaces it whole, while
 * code that changes rows in place through itens() must call mudou afterwards so that the views
 * repaint. A typed value comes in through setData, is bounded by QuantidadeNota and then stored in
 * the row.
 */
#include "consignment/mapas/modelomapa.h"
#include "core/forms/glifos.h"

#include <QBrush>
#include <QFont>

namespace nvx::consignment {

namespace {

enum ColunaMapa { cNPed, cData, cNBook, cIsbn, cTitulo, cNota, cQtdDisp, cQtdNota, cTpNF, cStatus, cColunas };
// The header publishes this column as a bare number for use outside; moving it in the enum stops
// the build here.
static_assert(cQtdNota == ModeloMapa::kColunaQtdNota);

const char* const kTitulosMapa[cColunas] = {"NPed", "Data", "NBook", "ISBN", "Título",
                                            "Nota", "Qtd. Disp", "Qtd. Novo Ped.", "TpNF", "Status"};

} // namespace

void ModeloMapa::troca(std::vector<ItemMapa> itens)
{
    beginResetModel();
    itens_ = std::move(itens);
    endResetModel();
}

void ModeloMapa::mudou()
{
    // With no rows the last index would be built from row -1 and be invalid, so nothing is
    // signalled.
    if (!itens_.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, cColunas - 1));
}

int ModeloMapa::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(itens_.size());
}

int ModeloMapa::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : cColunas;
}

QVariant ModeloMapa::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ItemMapa& i = itens_[std::size_t(index.row())];
    if (role == Qt::DecorationRole && index.column() == cStatus)
        return core::ImagemSN(i.STATUS);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case cNPed: return i.NPED;
    case cData: return i.DTPED.date().toString(QStringLiteral("dd/MM/yy"));
    case cNBook: return i.NBOOK;
    case cIsbn: return i.ISBN1;
    case cTitulo: return i.TITLE;
    // Number 0 means no note, so the cell is left empty instead of showing 0.
    case cNota: return i.nota.NF > 0 ? QVariant(i.nota.NF) : QVariant();
    case cQtdDisp: return i.QTDDEVOLVER;
    case cQtdNota: return i.QTDNOTA;
    case cTpNF: return i.nota.TPNF;
    default: return {};
    }
}

QVariant ModeloMapa::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= cColunas)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(kTitulosMapa[section]);
    if (section == cQtdNota && role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (section == cQtdNota && role == Qt::ForegroundRole)
        return QBrush(Qt::red);
    return {};
}

Qt::ItemFlags ModeloMapa::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == cQtdNota)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloMapa::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != cQtdNota || index.row() >= rowCount())
        return false;
    bool ok = false;
    const int digitada = value.toInt(&ok);
    // Blank text counts as 0, which on a marked or assigned row becomes the whole open quantity;
    // other text that is not a number is refused.
    if (!ok && !value.toString().trimmed().isEmpty())
        return false;
    ItemMapa& i = itens_[std::size_t(index.row())];
    i.QTDNOTA = QuantidadeNota(i, ok ? digitada : 0);
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace nvx::consignment
