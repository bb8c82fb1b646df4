#include "stock/recalculo/ordensabertas.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/sqlparams.h"
#include "stock/recalculo/regrascontagem.h"

#include <QSqlQuery>
#include <QStringList>

namespace nvx::stock {

namespace {

// One kind of open order item: its table, the condition on the item and its header
// (`p`), and the column it adds to. Each condition takes the branch and the limit.
struct ParteOrdem {
    const char* tabela;
    const char* condicao;
    bool reserva;
};

const ParteOrdem kPartes[] = {
    {"reserva", "coalesce(trim(i.baixa), '') = '' and p.env = 'E' and p.filial = ? and p.dtped < ?", true},
    {"orc", "coalesce(trim(i.baixa), '') = 'R' and p.filial = ? and p.dtped < ?", true},
    {"pedfil", "coalesce(trim(i.baixa), '') = '' and p.cliforn = ? and p.env = 'E' and p.dtped < ?", true},
    {"pedfor", "coalesce(trim(i.baixa), '') = '' and p.env = 'E' and p.filial = ? and p.dtped < ?", false},
    {"pedfil", "coalesce(trim(i.baixa), '') in ('', 'T') and p.filial = ? and p.env = 'E' and p.dtped < ?", false},
};

} // namespace

FiltroProdutos FiltroProdutos::emMatriz(const QStringList& c)
{
    FiltroProdutos f(c);
    f.matriz = true;
    return f;
}

QString FiltroProdutos::condicao(const QString& coluna) const
{
    // The server's text columns are citext: an array of that type keeps the product
    // index usable (one of varchar compares as text and scans the table).
    if (matriz && porChaves) {
        const qsizetype ponto = coluna.lastIndexOf(QLatin1Char('.'));
        return QStringLiteral("(%1 = any(cast(? as citext[])) or %2nreg = any(cast(? as integer[])))")
            .arg(coluna, ponto < 0 ? QString() : coluna.left(ponto + 1));
    }
    if (matriz)
        return coluna + QStringLiteral(" = any(cast(? as citext[]))");
    return faixa ? coluna + QStringLiteral(" between ? and ?")
                 : coluna + QStringLiteral(" in (%1)").arg(db::placeholders(codigos.size()));
}

void FiltroProdutos::valores(QVariantList& p) const
{
    if (matriz) {
        p << db::arrayLiteral(QVariantList(codigos.cbegin(), codigos.cend()));
        if (porChaves)
            p << db::arrayLiteral(chaves);
        return;
    }
    if (faixa) {
        p << codigos.first() << codigos.last();
        return;
    }
    for (const QString& n : codigos)
        p << n;
}

namespace {

// The open order items, every product when `todos`, otherwise each table's items of the
// products its own filter names (an array of no codes reads none of that table).
QString textoOrdens(const QString& filial, const QDateTime& limite, bool todos,
                    const std::function<FiltroProdutos(const QString&)>& produtosDe, QVariantList& p)
{
    QStringList partes;
    const QString aberto = QStringLiteral("i.qtde - coalesce(i.qtbaixa, 0)");
    // For a few products the items are found by product and then their headers: with
    // "cross join" the file engine keeps that order (its planner, without statistics,
    // would start from the branch's sent orders and read all of them each time); the
    // server engine plans as it sees fit.
    const QString juncao = todos ? QStringLiteral("join ctrped p on p.nped = i.nped where")
                                 : QStringLiteral("cross join ctrped p where p.nped = i.nped and");
    for (const ParteOrdem& o : kPartes) {
        const QString tabela = QLatin1String(o.tabela);
        const FiltroProdutos produtos = todos ? FiltroProdutos() : produtosDe(tabela);
        partes << QStringLiteral("select i.nbook, %1 as reserva, %2 as qtped from %3 i %6 %4%5")
                      .arg(o.reserva ? aberto : QStringLiteral("0"), o.reserva ? QStringLiteral("0") : aberto, tabela,
                           QLatin1String(o.condicao),
                           todos ? QString() : QStringLiteral(" and ") + produtos.condicao(QStringLiteral("i.nbook")),
                           juncao);
        p << filial << limite;
        if (!todos)
            produtos.valores(p);
    }
    return partes.join(QStringLiteral(" union all "));
}

} // namespace

QString TextoOrdensAbertas(const QString& filial, const QDateTime& limite, const FiltroProdutos& produtos,
                           QVariantList& p)
{
    return textoOrdens(filial, limite, produtos.vazio(), [&produtos](const QString&) { return produtos; }, p);
}

QString TextoOrdensAbertasPorTabela(const QString& filial, const QDateTime& limite,
                                    const std::function<FiltroProdutos(const QString& tabela)>& produtosDe, QVariantList& p)
{
    return textoOrdens(filial, limite, false, produtosDe, p);
}

OrdensAbertas SomaOrdensAbertas(db::Connection& conexao, const QString& filial, const QString& nbook,
                                const QDateTime& limite)
{
    // The quote separation's subquery comes first in the text, so its values first.
    QVariantList p{nbook, filial};
    const QString ordens = TextoOrdensAbertas(filial, limite, QStringList{nbook}, p);
    QSqlQuery& q = conexao.select(
        QStringLiteral("select coalesce(sum(x.reserva), 0), coalesce(sum(x.qtped), 0), "
                       "(select coalesce(sum(o.qtsep), 0) from orc o where o.nbook = ? and o.filial = ?) from (%1) x")
            .arg(ordens),
        p);
    OrdensAbertas r;
    if (q.next()) {
        r.reserva = q.value(0).toInt();
        r.qtped = q.value(1).toInt();
        r.qtsep = q.value(2).toInt();
    }
    q.finish();
    return r;
}

int GravaSaldosConjunto(db::Connection& conexao, const QString& filial, const QDate& fimMovimento,
                        const QString& tabela)
{
    if (!db::isPlainIdentifier(tabela))
        throw db::DbError(db::DbError::Kind::Syntax, QStringLiteral("Nome de tabela inválido: %1").arg(tabela));
    const QDateTime limite(fimMovimento.addDays(1), QTime(0, 0));
    using T = TabelaMovimento;
    using C = ColunaEstoque;
    QStringList partes;
    QVariantList p;
    const std::pair<T, const char*> movimentos[] = {{T::Fornecedor, "movfor"}, {T::Cliente, "movcli"},
                                                    {T::Filial, "movfil"}};
    for (const auto& [t, tab] : movimentos) {
        partes << QStringLiteral("select m.nbook, %1 as disp, %2 as dp, 0 as reserva, 0 as qtped, %3 as consig, "
                                 "%4 as exame, %5 as ev, 0 as qtsep from %6 m join ctr c on c.nped = m.nped "
                                 "where c.filial = ? and c.dtped < ?")
                      .arg(ExpressaoColuna(t, C::Disp), ExpressaoColuna(t, C::Dp), ExpressaoColuna(t, C::Consig),
                           ExpressaoColuna(t, C::Exame), ExpressaoColuna(t, C::Ev), QLatin1String(tab));
        p << filial << limite;
    }
    partes << QStringLiteral("select o.nbook, 0, 0, o.reserva, o.qtped, 0, 0, 0, 0 from (%1) o")
                  .arg(TextoOrdensAbertas(filial, limite, {}, p));
    partes << QStringLiteral("select nbook, 0, 0, 0, 0, 0, 0, 0, coalesce(qtsep, 0) from orc where filial = ?");
    p << filial;
    return conexao.exec(QStringLiteral("insert into %1 (nbook, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
                                       "select x.nbook, sum(x.disp), sum(x.dp), sum(x.reserva), sum(x.qtped), "
                                       "sum(x.consig), sum(x.exame), sum(x.ev), sum(x.qtsep) from (%2) x "
                                       "group by x.nbook")
                            .arg(tabela, partes.join(QStringLiteral(" union all "))),
                        p);
}

} // namespace nvx::stock
