/*
 * Fills the buffers AxExame, AxReserva, AxDevFF and AxMovFil with pending items from queries that
 * have just been opened. InstalaPendencias ties each fill to the afterOpen event of its query, so
 * opening the query rebuilds the buffer and closes the query again. Three of the fills walk
 * headers: abreItens reads the items of one header, porProduto joins stock and product data to
 * them, and a callback appends the buffer row. AxMovFil receives its rows directly. Each fill
 * empties its buffer first, so rows of an earlier opening do not mix with new ones.
 */
#include "core/principal/pendencias.h"
#include "core/forms/tfrmstatus.h"
#include "core/principal/contextooperacao.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/utf8.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

#include <QProgressBar>
#include <QLabel>
#include <functional>
#include <optional>

namespace nvx::core {

namespace {

using db::DataSet;
using db::Query;

// The names serve both as columns of livros and as fields of the buffers, so an added name must
// exist in livros and in each buffer filled through poeProduto.
const char* const kColunasProduto[] = {"title",  "author", "edition", "ano",   "di",   "sellpr",
                                       "tpprod", "prcusto", "isbn1",  "moeda", "list", "publisher"};

QVariant de(DataSet& ds, const char* campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).value();
}

void poe(DataSet& ds, const char* campo, const QVariant& v)
{
    ds.fieldByName(QString::fromLatin1(campo)) = v;
}

// The stock and the product of one code, read once for a run of its items.
struct Produto {
    int disp = 0;
    QVariantList colunas;
};

Produto leProduto(const QString& nbook, const QString& filial)
{
    Produto p;
    Query est(&DM->connection());
    est.setSql(QStringLiteral("select disp from estoque where nbook=:nbook and filial=:filial"));
    est.setParam(QStringLiteral("nbook"), nbook);
    est.setParam(QStringLiteral("filial"), filial);
    est.open();
    // A missing or duplicated stock row says nothing reliable: none available.
    if (est.recordCount() == 1)
        p.disp = est[QStringLiteral("disp")].asInteger();
    Query lv(&DM->connection());
    lv.setSql(QStringLiteral("select * from livros where nbook=:nbook"));
    lv.setParam(QStringLiteral("nbook"), nbook);
    lv.open();
    // Without a product row a blank is added for each name, so poeProduto can still index the
    // whole list by position.
    for (const char* c : kColunasProduto)
        p.colunas << (lv.isEmpty() ? QVariant() : de(lv, c));
    return p;
}

void poeProduto(DataSet& buffer, const Produto& p)
{
    for (size_t i = 0; i < std::size(kColunasProduto); ++i)
        poe(buffer, kColunasProduto[i], p.colunas[qsizetype(i)]);
    poe(buffer, "disp", p.disp);
}

// Walks the items of one header (ordered by nbook), reading stock and product once
// per run of equal codes, and hands each item with its product to `linha`.
void porProduto(Query& itens, const QString& filial, const std::function<void(Query&, const Produto&)>& linha)
{
    QString atual;
    Produto produto;
    // Comparing codes alone would miss a first item with an empty nbook, since atual starts empty
    // too. Codes A, A, B cause two reads, at the first A and at B.
    bool lido = false;
    for (itens.first(); !itens.eof(); itens.next()) {
        const QString nbook = itens[QStringLiteral("nbook")].asString();
        if (!lido || nbook != atual) {
            produto = leProduto(nbook, filial);
            atual = nbook;
            lido = true;
        }
        linha(itens, produto);
    }
}

void abreItens(Query& q, const QString& sql, const QVariant& nped)
{
    q.close();
    q.setSql(sql);
    q.setParam(QStringLiteral("nped"), nped);
    q.open();
}

// Each product's items in the order they were entered, whatever index reads them.
const QString kAberto = QStringLiteral(" and ((baixa is null) or (baixa='')) order by nbook, nreg");

// True only for the operation "Retorno Cgr" with the retsimbcgr flag set in base; other operations
// skip the query, and a blank flag counts as false.
bool retornoCongresso()
{
    if (contexto().Op != QLatin1String("Retorno Cgr"))
        return false;
    const QVariant v = DM->connection().scalar(QStringLiteral("select retsimbcgr from base"));
    return !db::Field::isBlank(v) && db::Field::toBool(v);
}

} // namespace

void PreencheAxExame(DataSet& cab)
{
    DataSet& ax = DM->AxExame;
    if (!ax.active())
        DM->AxExame.createDataSet();
    DM->AxExame.emptyDataSet();
    cab.first();
    if (!cab.eof()) {
        // The first header's tipo chooses the item table for all headers, so one opening must not
        // mix types.
        const QString tipo = cab[QStringLiteral("tipo")].asString();
        const QString tabela = tipo == QLatin1String("C")   ? QStringLiteral("movcli")
                               : tipo == QLatin1String("F") ? QStringLiteral("movfor")
                                                            : QStringLiteral("movfil");
        // A return reads the whole item quantity, whatever its baixa, and subtracts earlier
        // returns below. Otherwise only open items are read, less their settled part: qtde 10 with
        // qtbaixa 4 gives 6.
        const bool retorno = retornoCongresso();
        const QString sql = retorno ? QString(QStringLiteral("select nreg,nbook,shortn,qtde,prunit,prlista,opant,nregant from ")
                                              + tabela + QStringLiteral(" where (nped=:nped) order by nbook, nreg"))
                                    : QString(QStringLiteral("select nreg,nbook,shortn,(qtde-coalesce(qtbaixa,0)) as qtde,"
                                                             "prunit,prlista,opant,nregant from ")
                                              + tabela + QStringLiteral(" where (nped=:nped)") + kAberto);
        Query itens(&DM->connection());
        for (; !cab.eof(); cab.next()) {
            abreItens(itens, sql, de(cab, "nped"));
            porProduto(itens, cab[QStringLiteral("filial")].asString(), [&](Query& it, const Produto& p) {
                int qtde = it[QStringLiteral("qtde")].asInteger();
                if (retorno) {
                    // What earlier returns of this item already took back.
                    const double devolvido = db::Field::toDouble(DM->connection().scalar(
                        QStringLiteral("select sum(mov.qtde) as QtRetorno from ctr inner join movcli mov on ctr.nped=mov.nped"
                                       " where ctr.op='F' and ((ctr.bx is null) or (ctr.bx<>'0')) and mov.nbook=?"
                                       " and mov.nregant=?"),
                        {it[QStringLiteral("nbook")].asString(), it[QStringLiteral("nreg")].value()}));
                    // An item of 10 with 3 already returned is offered as 7; with 10 returned it
                    // reaches 0 and is skipped.
                    if (devolvido > 0)
                        qtde -= int(devolvido);
                }
                // Leaves only the callback, so the walk goes on with the next item.
                if (qtde <= 0)
                    return;
                ax.append();
                for (const char* c : {"dtped", "NF", "op", "vendedor", "filial"})
                    poe(ax, c, de(cab, c));
                poe(ax, "NPED", de(cab, "nped"));
                for (const char* c : {"nbook", "prunit", "nreg", "prlista", "shortn"})
                    poe(ax, c, de(it, c));
                poe(ax, "qtde", qtde);
                poeProduto(ax, p);
                ax.post();
            });
        }
    }
    cab.close();
}

void PreencheAxReserva(DataSet& cab)
{
    DataSet& ax = DM->AxReserva;
    if (!ax.active())
        DM->AxReserva.createDataSet();
    DM->AxReserva.emptyDataSet();
    const int total = cab.recordCount();
    cab.first();
    // From 51 headers up the user is asked first. The date shown is the first header's, so it is
    // the oldest only if the query sorts by dtped. The buffer was emptied above, so answering No
    // leaves it empty.
    if (total > 50) {
        const QString desde = de(cab, "dtped").toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (ui::ui().message(QStringLiteral("Atenção!"),
                             QStringLiteral("Existem ") + QString::number(total) + u8(" pedidos/reservas com pendências")
                                 + QStringLiteral(" desde ") + desde + QStringLiteral(". Continuar?"),
                             ui::Icon::Question, ui::Yes | ui::No)
            != ui::Yes) {
            cab.close();
            return;
        }
    }
    // Engaged only from 11 headers up; being local, the window is destroyed on leaving the
    // function, also through an exception.
    std::optional<JanelaStatus> progresso;
    if (total >= 11) {
        progresso.emplace();
        TfrmStatus& s = **progresso;
        s.lblStatus->hide();
        s.Image1->hide();
        s.lbl1->setText(QStringLiteral("Carregando Pedidos..."));
        s.Image2->show();
        s.Barra1->show();
        s.Barra1->setRange(0, total);
        s.Barra1->setValue(0);
        s.Mostra();
    }
    // Stock is read for the working branch, while the filial stored in each row is the item's own,
    // so disp tells what the working branch has even when the two differ.
    const QString filial = principal().vFilial;
    Query itens(&DM->connection());
    int feitos = 0;
    for (; !cab.eof(); cab.next()) {
        const QString op = cab[QStringLiteral("op")].asString();
        const QString colunas = QStringLiteral("select nreg,nbook,shortn,filial,(qtde-coalesce(qtbaixa,0)) as qtde,prunit,prlista from ");
        // The header's op picks the table: R reads reserva, P pedfor and X pedfil, each limited to
        // items with a blank baixa. Any other op reads orc, where a baixa of 'R' selects the items
        // instead.
        QString sql;
        if (op == QLatin1String("R") || op == QLatin1String("P") || op == QLatin1String("X"))
            sql = colunas
                  + (op == QLatin1String("R")   ? QStringLiteral("reserva")
                     : op == QLatin1String("P") ? QStringLiteral("pedfor")
                                                : QStringLiteral("pedfil"))
                  + QStringLiteral(" where (nped=:nped)") + kAberto;
        else
            sql = colunas + QStringLiteral("orc where (nped=:nped) and (baixa='R') order by nbook, nreg");
        abreItens(itens, sql, de(cab, "nped"));
        // Unlike PreencheAxExame, this drops no item for its quantity: one with qtde 5, qtbaixa 5
        // and a blank baixa arrives with 0.
        porProduto(itens, filial, [&](Query& it, const Produto& p) {
            ax.append();
            poe(ax, "NPED", de(cab, "nped"));
            for (const char* c : {"dtped", "op", "travapr"})
                poe(ax, c, de(cab, c));
            for (const char* c : {"nbook", "filial", "nreg", "shortn", "qtde", "prunit", "prlista"})
                poe(ax, c, de(it, c));
            poeProduto(ax, p);
            ax.post();
        });
        ++feitos;
        if (progresso) {
            (*progresso)->Barra1->setValue(feitos);
            (*progresso)->lbl1->setText(QStringLiteral("Carregando pedido/reserva ") + QString::number(feitos)
                                        + QLatin1Char('/') + QString::number(total));
            (*progresso)->Repinta();
        }
    }
    cab.close();
}

void PreencheAxDevFF(DataSet& cab)
{
    DataSet& ax = DM->AxDevFF;
    if (!ax.active())
        DM->AxDevFF.createDataSet();
    DM->AxDevFF.emptyDataSet();
    Query itens(&DM->connection());
    for (cab.first(); !cab.eof(); cab.next()) {
        abreItens(itens,
                  QStringLiteral("select nreg,nregant,opant,nf_ant,nbook,shortn,(qtde-coalesce(qtbaixa,0)) as qtde,prcusto,"
                                 "prunit,prlista,desconto,vlvenda from movfor where (nped=:nped)")
                      + kAberto,
                  de(cab, "nped"));
        porProduto(itens, cab[QStringLiteral("filial")].asString(), [&](Query& it, const Produto& p) {
            ax.append();
            for (const char* c : {"dtped", "nped", "NF", "op", "filial"})
                poe(ax, c, de(cab, c));
            // Must come before the item's columns: both write prcusto and the later write stays.
            // Product cost 12 and item cost 10 leave 10 in the row.
            poeProduto(ax, p);
            // The item's own cost price, not the product's.
            for (const char* c : {"nreg", "nbook", "qtde", "prcusto", "prunit", "prlista", "desconto", "vlvenda", "shortn"})
                poe(ax, c, de(it, c));
            ax.post();
        });
    }
    cab.close();
}

void PreencheAxMovFil(DataSet& itens)
{
    if (!DM->AxMovFil.active())
        DM->AxMovFil.createDataSet();
    DM->AxMovFil.emptyDataSet();
    // The query already delivers items, so they are copied as a block with no stock or product
    // lookup.
    DM->AxMovFil.appendFrom(itens);
    itens.close();
}

// Parameters are set after the SQL that names them. With one of the queries hooked by
// InstalaPendencias, open() also runs the fill, so on return q is closed and the result is in its
// buffer.
void AbreCabecalhos(Query& q, const QString& sql, const QVariantMap& valores)
{
    q.close();
    q.setSql(sql);
    for (auto it = valores.begin(); it != valores.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

// Has to run before the first opening that should fill a buffer. The fills write to the global DM,
// so dm is expected to be that same object.
void InstalaPendencias(TDM& dm)
{
    dm.AxExame1.afterOpen = [](DataSet& ds) { PreencheAxExame(ds); };
    dm.AxReserva1.afterOpen = [](DataSet& ds) { PreencheAxReserva(ds); };
    dm.AxDevFF1.afterOpen = [](DataSet& ds) { PreencheAxDevFF(ds); };
    dm.AxMovFil1.afterOpen = [](DataSet& ds) { PreencheAxMovFil(ds); };
}

} // namespace nvx::core
