/*
 * Shows a product dataset as a grid of three composed columns and one column of marks. pecas()
 * gathers the texts of a cell with their positions, texto() folds them into lines, and data()
 * answers the view from these, passing what it does not handle to the proxy base. Cells are read
 * by row number without moving the dataset, while alterna and marcaTodos do move its current
 * record to edit MARCA. Names looked up by code stay in three caches for the life of the model.
 */
#include "catalog/listaprodutos.h"
#include "core/bib/bib_estoque.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_produtos.h"
#include "core/sistema/tdm.h"
#include "platform/base/formats.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include "platform/db/dataset.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/field.h"

namespace nvx::catalog {

// The dataset is held by reference and must outlive the model; the source model is a child of this
// object and goes with it.
ListaProdutos::ListaProdutos(nvx::db::DataSet& lv, const QString& campoPreco, QObject* parent)
    : QIdentityProxyModel(parent), lv_(lv), fonte_(new nvx::db::DataSetModel(&lv, this)), campoPreco_(campoPreco),
      anoNovidade_(QDate::currentDate().year())
{
    fonte_->setColumns({QStringLiteral("AUTHOR"), QStringLiteral("TITLE"), campoPreco, QStringLiteral("MARCA")},
                       {QStringLiteral("Autor/Cod/ISBN"), QStringLiteral("Título/Descrição"),
                        QStringLiteral("Preço/Encad"), QStringLiteral("Marca")});
    setSourceModel(fonte_);
    ocultaFornecedor_ = Bib::CodigoBase() == QLatin1String("3127");
}

ListaProdutos::~ListaProdutos() = default;

QColor ListaProdutos::corNovidade()
{
    return QColor(0xFF, 0xFB, 0xF0);
}

int ListaProdutos::linhas()
{
    return lv_.active() ? lv_.recordCount() : 0;
}

// A missing MARCA column or a null value counts as unmarked.
bool ListaProdutos::marcado(int linha)
{
    const nvx::db::Field* f = lv_.findField(QStringLiteral("MARCA"));
    const QVariant v = f ? lv_.valueAt(linha, f->index()) : QVariant();
    return v.isValid() && !v.isNull() && v.toBool();
}

bool ListaProdutos::alterna(int linha)
{
    const bool marca = !marcado(linha);
    // Grid rows count from 0 and records from 1, so row 0 is record 1. The dataset stays on this
    // record afterwards.
    lv_.setRecNo(linha + 1);
    lv_.edit();
    lv_[QStringLiteral("MARCA")] = marca;
    lv_.post();
    return marca;
}

// Walks the whole dataset with its controls disabled, so the views are not refreshed for each row.
// The current record is lost: the dataset ends on the first one.
void ListaProdutos::marcaTodos(bool marca)
{
    lv_.disableControls();
    for (lv_.first(); !lv_.eof(); lv_.next()) {
        lv_.edit();
        lv_[QStringLiteral("MARCA")] = marca;
        lv_.post();
    }
    lv_.first();
    lv_.enableControls();
}

// A missing field and a null value both give an empty string, so a caller that turns it into a
// number gets 0.
QString ListaProdutos::valor(int linha, const char* campo) const
{
    const nvx::db::Field* f = lv_.findField(QString::fromLatin1(campo));
    if (!f)
        return {};
    const QVariant v = lv_.valueAt(linha, f->index());
    return v.isNull() ? QString() : v.toString();
}

// tipo: 0 publisher name, 1 status text, 2 speciality name.
QString ListaProdutos::nomeCache(QHash<QString, QString>& cache, const QString& codigo, int tipo) const
{
    // A blank code is answered at once and takes no place in the cache.
    if (codigo.trimmed().isEmpty())
        return {};
    auto it = cache.constFind(codigo);
    if (it != cache.constEnd())
        return *it;
    QString nome;
    if (tipo == 0) {
        nome = Bib::NomeFornecedor(codigo);
    } else if (tipo == 1) {
        nome = Bib::TextoStatusProduto(codigo);
    } else {
        nome = Bib::NomeEspec(codigo);
    }
    // An empty name is stored too, so a code without a name is not looked up again. The key is the
    // code alone, so each cache must always be used with the same `tipo`.
    cache.insert(codigo, nome);
    return nome;
}

// Composes a cell on four lines at the heights 2, 15, 30 and 45. texto() looks for exactly these
// values, so a piece at another height would be missing from the display text.
std::vector<ListaProdutos::Peca> ListaProdutos::pecas(int l, int coluna) const
{
    auto num = [this, l](const char* c) { return valor(l, c).toDouble(); };
    std::vector<Peca> p;
    if (coluna == 0) {
        p = {{valor(l, "AUTHOR"), 3, 2}, {valor(l, "NBOOK"), 3, 15}, {valor(l, "ISBN1"), 3, 30}};
        if (num("PESO") > 0)
            p.push_back({valor(l, "PESO") + QStringLiteral(" g"), 15, 45});
        return p;
    }
    if (coluna == 2) {
        // A price that is empty or not a number is taken as 0 before the conversion.
        const double preco = Bib::ConverteMoeda(valor(l, "MOEDA"), valor(l, campoPreco_.toLatin1().constData()).toDouble());
        p = {{QStringLiteral("R$ ") + nvx::formatMoney(preco), 77, 2, false, true},
             {Bib::NomeAcabamento(valor(l, "BINDING")), 15, 30}};
        if (num("QTPAG") > 0)
            p.push_back({valor(l, "QTPAG") + QStringLiteral(" p"), 25, 45});
        return p;
    }
    // Title column.
    QString l2;
    // Edition 3, year 2020 and volume 2 give "3 ed 2020   Vol: 2"; blank parts are left out.
    if (!valor(l, "EDITION").trimmed().isEmpty())
        l2 += valor(l, "EDITION") + QStringLiteral(" ed");
    if (!valor(l, "ANO").trimmed().isEmpty())
        l2 += QLatin1Char(' ') + valor(l, "ANO");
    if (!valor(l, "VOLUME").trimmed().isEmpty())
        l2 += QStringLiteral("   Vol: ") + valor(l, "VOLUME");
    QStringList especs;
    for (const char* c : {"SUBJ1", "SUBJ2", "SUBJ3"}) {
        const QString n = nomeCache(especs_, valor(l, c), 2);
        if (!n.isEmpty())
            especs << n;
    }
    if (!especs.isEmpty())
        l2 += QStringLiteral("  ") + especs.join(QLatin1Char('/'));
    QString l3 = nomeCache(editoras_, valor(l, "PUBLISHER"), 0);
    // The supplier is added only when its code differs from the publisher's. Both names come from
    // the same lookup and so share one cache.
    if (valor(l, "SUPPLIER") != valor(l, "PUBLISHER") && !ocultaFornecedor_) {
        const QString forn = nomeCache(editoras_, valor(l, "SUPPLIER"), 0);
        if (!forn.isEmpty())
            l3 += QStringLiteral(" / ") + forn;
    }
    QString estoque;
    if (!valor(l, "LOCEST").isEmpty())
        estoque = QStringLiteral("Local: ") + valor(l, "LOCEST");
    estoque += Bib::QuantidadesEstoque([this, l](const char* c) { return valor(l, c).toInt(); }, true);
    p = {{valor(l, "TITLE"), 3, 2}, {l2, 3, 15}};
    if (valor(l, "DI") == QLatin1String("I"))
        p.push_back({QStringLiteral("Importado"), 485, 15, true});
    p.push_back({l3, 3, 30});
    p.push_back({estoque, 3, 45});
    // A dataset without ATIVO, or a null in it, shows the product as inactive.
    const nvx::db::Field* fa = lv_.findField(QStringLiteral("ATIVO"));
    const bool inativo = !(fa && lv_.valueAt(l, fa->index()).toBool());
    QString st = inativo ? QStringLiteral("INATIVO! ") : QString();
    // The space at the end of "INATIVO! " separates it from the status text; when there is no
    // status the trim below removes it.
    if (!valor(l, "STATCD").trimmed().isEmpty())
        st += nomeCache(status_, valor(l, "STATCD"), 1);
    if (!st.trimmed().isEmpty())
        p.push_back({st.trimmed(), 320, 45, true});
    return p;
}

QString ListaProdutos::texto(int l, int coluna) const
{
    // The pieces of each of the four lines, left to right; empty last lines dropped.
    const std::vector<Peca> todas = pecas(l, coluna);
    QStringList linhas;
    // A first column without weight has nothing at 45, so its text ends after three lines; an
    // empty line between filled ones is kept.
    for (int topo : {2, 15, 30, 45}) {
        QStringList linha;
        for (const Peca& p : todas)
            if (p.topo == topo)
                linha << p.texto;
        linhas << linha.join(QStringLiteral("   "));
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas.join(QLatin1Char('\n'));
}

// A blank or non-numeric year makes no novelty; with the limit at 2024, "2024" and "2025" do.
bool ListaProdutos::novidade(int l) const
{
    bool ok = false;
    const int ano = valor(l, "ANO").trimmed().toInt(&ok);
    return ok && ano >= anoNovidade_;
}

QVariant ListaProdutos::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && index.column() < 3) {
        if (role == Qt::DisplayRole)
            return texto(index.row(), index.column());
        const bool nova = novidade(index.row());
        if (role == Qt::ForegroundRole && nova)
            return QBrush(Qt::red);
        if (role == Qt::BackgroundRole && nova)
            return QBrush(corNovidade());
        if (role == Qt::TextAlignmentRole && index.column() == 2)
            return int(Qt::AlignRight | Qt::AlignTop);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignTop);
    }
    if (index.isValid() && index.column() == 3) {
        // The other roles return nothing here, so the mark column does not take the novelty
        // colours.
        if (role != Qt::DisplayRole)
            return {};
        // marcado() is not declared const although it only reads, hence the cast.
        return const_cast<ListaProdutos*>(this)->marcado(index.row()) ? QStringLiteral("✔") : QString();
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace nvx::catalog
