/*
 * Moves everything recorded under one product code to another code and then settles the two LIVROS
 * rows. The full path is JuntarEExcluir, which reads the excluded product's flags and prices, runs
 * JuntarLv, writes the log row and ends in ExcluirProdDupl, each stage with a transaction inside
 * the outer one. Most tables need a single UPDATE of NBOOK; CTG, ESTOQUE, LV_MP, ST_MP and CAD_EV
 * may already hold rows of the kept code, so helpers add up or choose between the rows. The flags
 * and prices have to be read first, because the last stage removes the row they come from.
 */
#include "catalog/juncaoprodutos.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_produtos.h"
#include "core/bib/bib_sql.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/db/transaction.h"
#include <QProgressBar>
#include <stdexcept>

using nvx::core::DM;
using nvx::core::principal;

namespace nvx::catalog {

namespace {

// The tables whose rows carry the product code and simply take the kept one; those
// of the second list exist only in some databases.
const char* const kSempre[] = {"MOVCLI", "MOVFOR", "MOVFIL", "RESERVA", "ORC", "PEDFOR", "PEDFIL",
                               "INVOICE", "LISTA", "MOVEST"};
const char* const kQuandoExiste[] = {"MOVEST_CSG", "EST_CORTE", "EST_CORTE_CSG", "EST_ANUAL"};
// These are not tested with tableExists, unlike the list above, so the merge relies on all three
// being present.
const char* const kAuxiliares[] = {"AXRECLV", "AXATPED", "DIFPED"};

void avanca(core::TfrmStatus* janela)
{
    if (janela)
        janela->Avanca();
}

// One step of the merge on one table; its failure fails the merge, naming the table.
template <class Passo>
void naTabela(const QString& tabela, Passo&& passo)
{
    // The caller sees the table name in place of the engine's message; the original text is not
    // carried along.
    try {
        passo();
    } catch (const std::exception&) {
        throw std::runtime_error(QStringLiteral("Erro ao juntar os produtos (tabela %1).").arg(tabela).toStdString());
    }
}

// The row identity of the engine, for changing one of several rows without a key.
QString idLinha(const db::Connection& c)
{
    // A PostgreSQL ctid changes when its row is updated, so the identity is looked up inside the
    // UPDATE that uses it and is never kept.
    return c.backend() == db::Backend::PostgreSQL ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

// Adds the four counts of the excluded code to the kept code's row of the same branch, or creates
// that row. Old LJ 3 and DEP 2 onto new LJ 5 and DEP null give 8 and 2. A branch where the
// excluded code has two or more rows is left as it is, under the old code.
void juntaContagem(db::Connection& c, const QString& antigo, const QString& novo)
{
    // With one row per group, max() gives that row's own value; the aggregate is needed only
    // because of the group by.
    db::Query velhas(&c);
    // Only a branch where the excluded code has exactly one count row moves.
    velhas.setSql(QStringLiteral("select filial, max(lj) as lj, max(dep) as dep, max(lj2) as lj2, max(dep2) as dep2"
                                 " from ctg where nbook=:a group by filial having count(*)=1"));
    velhas.setParam(QStringLiteral("a"), antigo);
    velhas.open();
    for (velhas.first(); !velhas.eof(); velhas.next()) {
        const QVariant filial = velhas[QStringLiteral("FILIAL")].value();
        const QVariantList qtd{velhas[QStringLiteral("LJ")].asInteger(), velhas[QStringLiteral("DEP")].asInteger(),
                               velhas[QStringLiteral("LJ2")].asInteger(), velhas[QStringLiteral("DEP2")].asInteger()};
        const QString id = idLinha(c);
        // The sub-select picks one row even if the kept code has several in the branch; otherwise
        // the amounts would be added to each of them. With no such row it yields null, nothing
        // matches, and the 0 returned leads to the insert.
        const int somadas = c.exec(
            QStringLiteral("update ctg set lj=coalesce(lj,0)+?, dep=coalesce(dep,0)+?, lj2=coalesce(lj2,0)+?,"
                           " dep2=coalesce(dep2,0)+? where %1=(select %1 from ctg where nbook=? and filial=? limit 1)")
                .arg(id),
            qtd + QVariantList{novo, filial});
        if (somadas == 0)
            c.exec(QStringLiteral("insert into ctg (nbook, filial, lj, dep, lj2, dep2) values (?,?,?,?,?,?)"),
                   QVariantList{novo, filial} + qtd);
        c.exec(QStringLiteral("delete from ctg where nbook=? and filial=?"), {antigo, filial});
    }
}

// Adds the excluded code's stock to the kept code branch by branch: DISP 4 onto DISP 10 leaves 14.
// Where the kept code has no row in the branch, one is inserted with the old quantities. The old
// row is deleted after its amounts have been carried over.
void juntaEstoque(db::Connection& c, const QString& antigo, const QString& novo)
{
    // The order here sets the order of the columns and of the bound values in both statements. The
    // insert has 12 marks written out (code, branch, DI, these eight, time), so another quantity
    // needs another mark there.
    static const QStringList quantidades{QStringLiteral("DISP"),   QStringLiteral("RESERVA"), QStringLiteral("QTPED"),
                                         QStringLiteral("EXAME"),  QStringLiteral("CONSIG"),  QStringLiteral("DP"),
                                         QStringLiteral("EV"),     QStringLiteral("QTSEP")};
    QStringList somas;
    // Each piece reads like "DISP=coalesce(DISP,0)+?"; without coalesce a null quantity would turn
    // the sum into null.
    for (const QString& q : quantidades)
        somas << QStringLiteral("%1=coalesce(%1,0)+?").arg(q);
    const QString soma = QStringLiteral("update estoque set ") + somas.join(QLatin1Char(','))
                         + QStringLiteral(", dtatu=?, atualizar='S' where nbook=? and filial=?");
    const QString insere = QStringLiteral("insert into estoque (nbook, filial, di, ") + quantidades.join(QLatin1Char(','))
                           + QStringLiteral(", dtatu, atualizar) values (?,?,?,?,?,?,?,?,?,?,?,?,'S')");
    // Read once before the loop, so all rows touched by this merge carry the same time.
    const QDateTime agora = principal().fDataHoraServidor->pegaDataHora();
    db::Query velhas(&c);
    velhas.setSql(QStringLiteral("select * from estoque where nbook=:a"));
    velhas.setParam(QStringLiteral("a"), antigo);
    velhas.open();
    for (velhas.first(); !velhas.eof(); velhas.next()) {
        const QVariant filial = velhas[QStringLiteral("FILIAL")].value();
        QVariantList qtd;
        for (const QString& q : quantidades)
            qtd << velhas[q].asInteger();
        // No row updated means the kept code has no stock row in this branch.
        if (c.exec(soma, qtd + QVariantList{agora, novo, filial}) == 0) {
            // A blank origin is stored as "D" in the new row.
            const QString di = velhas[QStringLiteral("DI")].asString().trimmed();
            c.exec(insere, QVariantList{novo, filial, di.isEmpty() ? QStringLiteral("D") : di} + qtd + QVariantList{agora});
        }
        c.exec(QStringLiteral("delete from estoque where nbook=? and filial=?"), {antigo, filial});
    }
}

// Settles the marketplace rows. When the kept code has exactly one LV_MP row, that row stays and
// the old code's are deleted; otherwise the old rows are moved over.
void juntaMercados(db::Connection& c, const QString& antigo, const QString& novo)
{
    // New code first, as both updates below bind the value to set before the value to find.
    const QVariantList codigos{novo, antigo};
    if (c.scalar(QStringLiteral("select count(*) from lv_mp where nbook=?"), {novo}).toInt() == 1)
        c.exec(QStringLiteral("delete from lv_mp where nbook=?"), {antigo});
    else
        c.exec(QStringLiteral("update lv_mp set nbook=? where nbook=?"), codigos);
    // Read after the move, so the publisher may come from a row that belonged to the old code.
    // When it is blank, the status call below is skipped.
    const QString editora = c.scalar(QStringLiteral("select publisher from lv_mp where nbook=? limit 1"), {novo}).toString();
    // A branch where the kept code already has its marketplace status keeps that one.
    c.exec(QStringLiteral("delete from st_mp where nbook=? and filial in (select filial from st_mp where nbook=?)"),
           {antigo, novo});
    // After the delete above, the old rows left are those of branches where the kept code has
    // none, so the move makes no second row in a branch.
    c.exec(QStringLiteral("update st_mp set nbook=? where nbook=?"), codigos);
    if (!editora.isEmpty())
        Bib::AtualizaStatusMP(novo, editora, QStringLiteral("7"));
}

// Makes the same choice as for LV_MP: a single CAD_EV row of the kept code wins, otherwise the old
// rows move.
void juntaUsados(db::Connection& c, const QString& antigo, const QString& novo)
{
    if (c.scalar(QStringLiteral("select count(*) from cad_ev where nbook=?"), {novo}).toInt() == 1)
        c.exec(QStringLiteral("delete from cad_ev where nbook=?"), {antigo});
    else
        c.exec(QStringLiteral("update cad_ev set nbook=? where nbook=?"), {novo, antigo});
}

} // namespace

void JuntarProdutos(const QString& tabela, const QString& antigo, const QString& novo, core::TfrmStatus* janela)
{
    // A table name cannot be a bound parameter and goes into the SQL text, hence the check. It
    // stands outside naTabela so that its own message reaches the caller.
    if (!db::isPlainIdentifier(tabela))
        throw std::invalid_argument(QStringLiteral("Tabela inválida: %1").arg(tabela).toStdString());
    naTabela(tabela, [&] {
        DM->connection().exec(QStringLiteral("update %1 set nbook=? where nbook=?").arg(tabela), {novo, antigo});
    });
    avanca(janela);
}

void JuntarLv(const QString& antigoTexto, const QString& novoTexto, core::TfrmStatus* janela)
{
    // Trimmed before comparing, so "123 " and "123" count as the same code.
    const QString antigo = antigoTexto.trimmed(), novo = novoTexto.trimmed();
    // With equal codes the count and stock helpers would add a row to itself and then delete it,
    // so the call stops before any write.
    if (antigo == novo)
        throw std::invalid_argument("Os produtos selecionados possuem o mesmo código");
    db::Connection& c = DM->connection();
    if (janela) {
        // 20 is the largest number of avanca calls in one merge: 10 tables of the first list, up
        // to 4 optional ones, 3 auxiliary ones and 3 further on.
        janela->Barra1->setRange(0, 20);
        janela->Barra1->setValue(0);
    }
    db::Transaction t(c);
    for (const char* tabela : kSempre)
        JuntarProdutos(QString::fromLatin1(tabela), antigo, novo, janela);
    for (const char* tabela : kQuandoExiste)
        if (c.tableExists(QString::fromLatin1(tabela)))
            JuntarProdutos(QString::fromLatin1(tabela), antigo, novo, janela);
    for (const char* tabela : kAuxiliares)
        JuntarProdutos(QString::fromLatin1(tabela), antigo, novo, janela);

    naTabela(QStringLiteral("CTG"), [&] { juntaContagem(c, antigo, novo); });
    naTabela(QStringLiteral("ESTOQUE"), [&] { juntaEstoque(c, antigo, novo); });
    avanca(janela);
    // The marketplace and used-book steps may fail (tables absent) without stopping
    // the merge; each runs under a savepoint of its own.
    Bib::TentaPasso([&] { juntaMercados(c, antigo, novo); });
    avanca(janela);
    Bib::TentaPasso([&] { juntaUsados(c, antigo, novo); });
    naTabela(QStringLiteral("LIVROS"), [&] { c.exec(QStringLiteral("update livros set cadlocal='S' where nbook=?"), {novo}); });
    avanca(janela);
    t.commit();
}

// Leaves one LIVROS row under the kept code. Without flagDados the kept row stays and the excluded
// one is deleted; the prices passed in are written only with flagPr.
void ExcluirProdDupl(const QString& excluido, const QString& mantido, bool flagDados, bool flagPr, double prLista,
                     double prVenda)
{
    db::Connection& c = DM->connection();
    naTabela(QStringLiteral("LIVROS"), [&] {
        db::Transaction t(c);
        // The kept row is deleted first so that the excluded row can take over its code without
        // two rows sharing it.
        if (flagDados) {
            c.exec(QStringLiteral("delete from livros where nbook=?"), {mantido});
            c.exec(QStringLiteral("update livros set nbook=? where nbook=?"), {mantido, excluido});
        }
        if (flagPr)
            c.exec(QStringLiteral("update livros set list=?, sellpr=? where nbook=?"), {prLista, prVenda, mantido});
        // After a flagDados change this finds nothing, as the excluded row already bears the kept
        // code.
        c.exec(QStringLiteral("delete from livros where nbook=?"), {excluido});
        t.commit();
    });
}

// Reads the flags and prices itself and hands them to the overload below. The outer transaction
// makes that read and the merge one unit.
void JuntarEExcluir(const QString& excluidoTexto, const QString& mantidoTexto, core::TfrmStatus* janela)
{
    const QString excluido = excluidoTexto.trimmed();
    db::Connection& c = DM->connection();
    db::Transaction t(c);
    db::Query lv(&c);
    lv.setSql(QStringLiteral("select flagdados, flagpr, list, sellpr from livros where nbook=:n"));
    lv.setParam(QStringLiteral("n"), excluido);
    lv.open();
    const DadosExcluido dados{lv[QStringLiteral("FLAGDADOS")].asBoolean(), lv[QStringLiteral("FLAGPR")].asBoolean(),
                              lv[QStringLiteral("LIST")].asFloat(), lv[QStringLiteral("SELLPR")].asFloat()};
    lv.close();
    JuntarEExcluir(excluido, mantidoTexto, dados, janela);
    t.commit();
}

// JuntarLv runs before ExcluirProdDupl, so the dependent rows already point to the kept code when
// the excluded LIVROS row goes.
void JuntarEExcluir(const QString& excluidoTexto, const QString& mantidoTexto, const DadosExcluido& dados,
                    core::TfrmStatus* janela)
{
    const QString excluido = excluidoTexto.trimmed(), mantido = mantidoTexto.trimmed();
    db::Transaction t(DM->connection());
    JuntarLv(excluido, mantido, janela);
    naTabela(QStringLiteral("LOGUS"), [&] { Bib::GravaLogUS(QStringLiteral("JuntarLv"), excluido, mantido, 0); });
    ExcluirProdDupl(excluido, mantido, dados.flagDados, dados.flagPr, dados.prLista, dados.prVenda);
    t.commit();
}

} // namespace nvx::catalog
