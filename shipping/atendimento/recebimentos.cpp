/*
 * Fills a branch's receipt table and describes what it holds. GeraRecebimentos takes the newest
 * receipt number from the rows of the last run, collects the headers and the quantities per
 * product, replaces the rows, and shares each product out among the waiting items or sends it to
 * stock. The state carried from run to run is in the database: the rows of AXRECLV and the headers
 * recorded in AXRECLIDO. The public Sql functions return the very statements the run executes, so
 * a change to one changes the run too.
 */
#include "shipping/atendimento/recebimentos.h"
#include "core/bib/bib_codigos.h"
#include "core/bib/bib_codigos_novos.h"
#include "core/bib/bib_geracao.h"
#include "core/bib/bib_textos.h"
#include "core/sistema/tdatahoraservidor.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/transaction.h"
#include "shipping/atendimento/atendimento.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::shipping::atendimento {

// This code stands in the CLIFORN column, where a row for a waiting item carries its party.
QString CodigoEstoque()
{
    return QStringLiteral("999999");
}

namespace {

// One product received in the run, with what its rows carry.
struct ProdutoRecebido {
    QString nbook, shortn, publisher, isbn, titulo, secao, locest;
    int qtde = 0;
    int npedff = 0;
};

// A waiting item of a received product.
struct ItemAguardando {
    int nped = 0;
    QString parte;
    QVariant entrega, prlista, prunit;
    int necessidade = 0; // QTDE - QTBAIXA - QTSEP, before the pending picking part
};

// The receipt headers the run reads: above the table's newest, or at or below it but
// not yet recorded and not older than the first recorded header.
const char* const kHeadersRecebimento =
    "select c.nped from ctr c where c.filial = ? "
    "and ((c.op in ('5', '6') and (c.instituicao is null or c.instituicao = '')) or c.op = 'A') "
    "and (c.nped > ? or (c.nped >= (select min(r.nped) from axreclido r where r.filial = ?) "
    "and not exists (select 1 from axreclido r where r.filial = ? and r.nped = c.nped)))";

QList<int> leHeaders(db::Connection& c, const QString& filial, int maiorped)
{
    QList<int> headers;
    // The values follow the marks: the branch, the newest number, then the branch for each of the
    // two AXRECLIDO subqueries. With no header recorded yet min() is null, so that half never
    // holds and only numbers above maiorped are read.
    QSqlQuery& q = c.select(QString::fromLatin1(kHeadersRecebimento), {filial, maiorped, filial, filial});
    while (q.next())
        headers.append(q.value(0).toInt());
    q.finish();
    return headers;
}

// Per product the quantity received in the headers of the run, from suppliers
// (MOVFOR on '5'/'6') and branches (MOVFIL on 'A') together, with the newest header,
// the product's data and its stock location.
QString sqlProdutosRecebidos()
{
    // The header select goes in twice, once for each movement table. The rows are joined by "union
    // all" because a plain union would drop equal rows and lose their quantity. Each left join
    // must find at most one row per product, since a second one would double the sum.
    const QString cab = QString::fromLatin1(kHeadersRecebimento);
    return QStringLiteral(
        "select r.nbook, max(r.shortn), sum(r.qtde), max(r.nped), max(lv.publisher), max(lv.isbn1), max(lv.title), "
        "max(lv.author), max(lv.edition), max(lv.ano), max(lv.cst), max(e.locest) "
        "from (select m.nbook as nbook, m.shortn as shortn, coalesce(m.qtde, 0) as qtde, m.nped as nped "
        "from movfor m where m.nped in (%1) "
        "union all select m.nbook, m.shortn, coalesce(m.qtde, 0), m.nped from movfil m where m.nped in (%1)) r "
        "left join livros lv on lv.nbook = r.nbook "
        "left join estoque e on e.nbook = r.nbook and e.filial = ? "
        "group by r.nbook order by r.nbook")
        .arg(cab);
}

QList<ProdutoRecebido> leProdutos(db::Connection& c, const QString& filial, int maiorped)
{
    QList<ProdutoRecebido> lista;
    QSqlQuery& q = c.select(sqlProdutosRecebidos(), ParametrosProdutosRecebidos(filial, maiorped));
    while (q.next()) {
        ProdutoRecebido p;
        p.nbook = q.value(0).toString().trimmed();
        p.shortn = q.value(1).toString().trimmed();
        p.qtde = q.value(2).toInt();
        p.npedff = q.value(3).toInt();
        p.publisher = q.value(4).toString().trimmed();
        p.isbn = q.value(5).toString().trimmed();
        p.titulo = Bib::TituloComposto(q.value(6).toString(), q.value(7).toString(), q.value(8).toString(),
                                  q.value(9).toString());
        p.secao = q.value(10).toString().trimmed();
        p.locest = q.value(11).toString().trimmed();
        // A product whose rows add up to zero or less has nothing to share out and is dropped
        // here.
        if (p.qtde > 0)
            lista.append(p);
    }
    q.finish();
    return lista;
}

// The waiting items of the branch by product, in authorisation order, each with its
// need less what open picking rows already hold of it.
QHash<QString, QList<ItemAguardando>> leAguardando(db::Connection& c, const QString& filial)
{
    // Pending picking by "product|order|party". The lookup further down must build its key in the
    // same way, trimmed parts included, or the pending quantity is not found and counts as 0.
    QHash<QString, int> apanha;
    QSqlQuery& a = c.select(SqlApanhaPendente());
    while (a.next())
        apanha[a.value(0).toString().trimmed() + QLatin1Char('|') + a.value(1).toString() + QLatin1Char('|') +
               a.value(2).toString().trimmed()] = a.value(3).toInt();
    a.finish();

    QHash<QString, QList<ItemAguardando>> porProduto;
    QSqlQuery& q = c.select(SqlAguardandoRecebimento(), {filial, filial});
    while (q.next()) {
        ItemAguardando k;
        const QString nbook = q.value(0).toString().trimmed();
        k.nped = q.value(1).toInt();
        k.parte = q.value(2).toString().trimmed();
        k.entrega = q.value(3);
        k.prlista = q.value(4);
        k.prunit = q.value(5);
        // An item that still needs 10 with 4 in open picking rows gets 6. The result can be zero
        // or negative; such an item stays in the list and is passed over when the receipt is
        // shared out.
        k.necessidade = q.value(6).toInt() -
                        apanha.value(nbook + QLatin1Char('|') + QString::number(k.nped) + QLatin1Char('|') + k.parte);
        // Appending keeps the order of the select, on which the sharing out relies.
        porProduto[nbook].append(k);
    }
    q.finish();
    return porProduto;
}

// Turns an empty text into a null, so that a missing value is stored as null and not as a blank.
QVariant textoOuNuloRec(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

QString SqlHeadersRecebimento()
{
    return QString::fromLatin1(kHeadersRecebimento);
}

QString SqlApanhaPendente()
{
    // A row of 5 with 2 already separated adds 3; a row with SEPARADO filled adds nothing,
    // whatever its quantities.
    return QStringLiteral("select nbook, nped, cliforn, sum(coalesce(qtde, 0) - coalesce(qtsep, 0)) "
                          "from axitsep where coalesce(qtde, 0) > coalesce(qtsep, 0) "
                          "and separado is null group by nbook, nped, cliforn");
}

QString SqlRegistraHeaderLido()
{
    // A header above the table's newest is read without a look at AXRECLIDO, so it may already be
    // recorded there; the conflict clause then leaves the first record and its time as they are.
    return QStringLiteral("insert into axreclido (filial, nped, hora) values (?, ?, ?) "
                          "on conflict (filial, nped) do nothing");
}

QString SqlInsereRecebimento(int linhas)
{
    // One group of 15 marks for each row, in the order of the 15 columns below. The count must be
    // at least 1, as 0 would leave "values" with nothing after it.
    QStringList valores;
    for (int i = 0; i < linhas; ++i)
        valores << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return QStringLiteral(
               "insert into axreclv (cliforn, nped, nbook, publisher, shortn, isbn, title, secao, qtde, npedff, "
               "prlista, prunit, entrega, locest, filial) values ") +
           valores.join(QStringLiteral(", "));
}

QString SqlProdutosRecebidos()
{
    return sqlProdutosRecebidos();
}

QVariantList ParametrosProdutosRecebidos(const QString& filial, int maiorped)
{
    // Nine values in the order of the marks: the four of the header select for MOVFOR, the same
    // four for MOVFIL, and last the branch of the stock join.
    return {filial, maiorped, filial, filial, filial, maiorped, filial, filial, filial};
}

QString SqlAguardandoRecebimento()
{
    // The party is the order's own branch when CLIFORN holds a branch code, and CLIFORN itself
    // otherwise.
    const QString parte =
        Bib::SqlSeFilial(QStringLiteral("c.cliforn"), QStringLiteral("c.filial"), QStringLiteral("c.cliforn"));
    // Both legs must yield the same columns in the same order, as they are joined by "union all";
    // only the item table and the condition differ.
    const QString perna = QStringLiteral("select it.nbook as nbook, it.nped as nped, ") + parte + QStringLiteral(
        " as parte, c.entrega as entrega, it.prlista as prlista, it.prunit as prunit, "
        "coalesce(it.qtde, 0) - coalesce(it.qtbaixa, 0) - coalesce(it.qtsep, 0) as necessidade, "
        "c.dtautoriza as dtautoriza from %1 it join ctrped c on c.nped = it.nped where %2");
    // Within a product the earliest authorisation comes first, and the lower order number decides
    // between equal ones. The first leg takes the items marked 'R' in the branch's own orders, the
    // second the open items of sent orders addressed to the branch, so the branch is bound once
    // for each.
    return QStringLiteral("select w.nbook, w.nped, w.parte, w.entrega, w.prlista, w.prunit, w.necessidade from (%1 "
                          "union all %2) w order by w.nbook, w.dtautoriza, w.nped")
        .arg(perna.arg(QStringLiteral("orc"), QStringLiteral("it.baixa = 'R' and c.filial = ?")),
             perna.arg(QStringLiteral("pedfil"),
                       QStringLiteral("c.env = 'E' and (it.baixa is null or it.baixa = '') and c.cliforn = ?")));
}

GeracaoRecebimentos GeraRecebimentos(db::Connection& c, const QString& filial, DestinoRecebimento destino,
                                     const std::function<void(int, int)>& progresso)
{
    return Bib::ExecutaGeracao<GeracaoRecebimentos>(c, [&](GeracaoRecebimentos& g) {
        // The lock comes before the first read, so that a second run for the branch waits and then
        // starts from the rows this one leaves.
        Bib::TravaSerie(c, QStringLiteral("AXRECLV") + filial);
        // This must be read before the delete below, because the number comes from the very rows
        // that are deleted.
        const int maiorped = LeFaixaRecebimento(c, filial).maiorped;
        const QList<int> headers = leHeaders(c, filial, maiorped);
        // Without headers the heavier product select is skipped.
        const QList<ProdutoRecebido> produtos = headers.isEmpty() ? QList<ProdutoRecebido>()
                                                                  : leProdutos(c, filial, maiorped);
        // The run ends here before any write, so the rows of the last run stay on the screen's
        // table. This also happens when headers were found but none of their products has a
        // positive quantity.
        if (produtos.isEmpty()) {
            g.erro = QStringLiteral("Não existem novos recebimentos após este período");
            return;
        }
        c.exec(QStringLiteral("delete from axreclv where filial = ?"), {filial});
        // The server's time is taken once, so the headers of one run all carry the same time.
        const QDateTime agora = core::TDataHoraServidor(c).pegaDataHora();
        for (int nped : headers)
            c.exec(SqlRegistraHeaderLido(), {filial, nped, agora});

        // For Estoque this stays empty, so the loop below finds no waiting item and each product
        // goes whole to the stock code.
        QHash<QString, QList<ItemAguardando>> aguardando;
        if (destino == DestinoRecebimento::Cliente)
            aguardando = leAguardando(c, filial);
        // The rows go LoteRecebimento at a time, one statement for each batch.
        QVariantList lote;
        int noLote = 0;
        // Writes the queued rows and empties the queue; with nothing queued it sends no statement.
        const auto gravaLote = [&] {
            if (noLote > 0)
                c.exec(SqlInsereRecebimento(noLote), lote);
            lote.clear();
            noLote = 0;
        };
        const int n = static_cast<int>(produtos.size());
        for (int i = 0; i < n; ++i) {
            const ProdutoRecebido& p = produtos[i];
            const auto escreve = [&](const QString& parte, const QVariant& nped, int qtde, const QVariant& prlista,
                                     const QVariant& prunit, const QVariant& entrega) {
                // The values must keep the column order of SqlInsereRecebimento, as they are bound
                // by position.
                lote << parte << nped << p.nbook << textoOuNuloRec(p.publisher) << textoOuNuloRec(p.shortn)
                     << textoOuNuloRec(p.isbn) << p.titulo << textoOuNuloRec(p.secao) << qtde << p.npedff << prlista
                     << prunit << entrega << textoOuNuloRec(p.locest) << filial;
                ++g.linhas;
                if (++noLote == LoteRecebimento)
                    gravaLote();
            };
            // What is left of the product. With 10 received and needs of 4, 0 and 8, the first
            // item gets 4, the second is skipped, the third gets 6 and nothing is left for stock.
            int resto = p.qtde;
            for (const ItemAguardando& k : aguardando.value(p.nbook)) {
                if (resto <= 0)
                    break;
                if (k.necessidade <= 0)
                    continue;
                const int q = std::min(resto, k.necessidade);
                escreve(k.parte, k.nped, q, k.prlista, k.prunit, k.entrega);
                resto -= q;
            }
            // With 10 received and needs of 4 and 3, the remaining 3 become one stock row without
            // order, prices or delivery.
            if (resto > 0)
                escreve(CodigoEstoque(), QVariant(), resto, QVariant(), QVariant(), QVariant());
            if (progresso)
                progresso(i + 1, n);
        }
        // Writes the last, incomplete batch: of 120 rows, 100 went out in two batches of 50 and
        // the last 20 go here.
        gravaLote();
    });
}

FaixaRecebimento LeFaixaRecebimento(db::Connection& c, const QString& filial)
{
    FaixaRecebimento f;
    QSqlQuery& q = c.select(QStringLiteral("select min(npedff), max(npedff) from axreclv where filial = ?"), {filial});
    if (q.next()) {
        // min() and max() return a row even for a branch without rows, but with nulls, which
        // toInt() reads as 0. A first run therefore starts from the headers above 0.
        f.menorped = q.value(0).toInt();
        f.maiorped = q.value(1).toInt();
    }
    q.finish();
    return f;
}

QString TextoCabecalhoRecebimento(db::Connection& c, int nped)
{
    // The join names the kind as well as the code, so a party of another kind with the same code
    // is not picked up.
    const QString tipo = Bib::SqlSeFilial(QStringLiteral("c.cliforn"), QStringLiteral("'X'"), QStringLiteral("'F'"));
    QSqlQuery& q = c.select(QStringLiteral("select c.nf, c.dtped, c.hora, c.cliforn, p.nome from ctr c "
                                           "left join cliforn p on p.codigo = c.cliforn and p.tipo = %1 "
                                           "where c.nped = ?")
                                .arg(tipo),
                            {nped});
    QString texto = QStringLiteral("Ped ") + QString::number(nped);
    // A header that is not found leaves the text at "Ped " and its number.
    if (q.next()) {
        texto += QStringLiteral("  NF ") + q.value(0).toString().trimmed() + QLatin1Char(' ') +
                 q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  ") +
                 q.value(2).toString().trimmed();
        const QString nome = q.value(4).toString().trimmed();
        if (!nome.isEmpty())
            texto += QStringLiteral(" - ") + nome;
    }
    q.finish();
    return texto;
}

} // namespace nvx::shipping::atendimento
